// The stand-in game server's side of the game protocol, written from the byte layout in
// docs/game-server.md alone, so that a misreading of the layout shows between the two ends: the
// frames, the Adler-32 checksum, deflated payloads and the key streams. One thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/bytes.h"

namespace Pexa::StandIn {

// A frame of the game protocol, as the server received or is to send it.
struct GameFrame {
  int32_t cmd = 0;
  int32_t number = 0;
  Bytes payload;
  bool scrambled = false;
  bool checksummed = false;
  bool compressed = false;  // asked for; payloads under 64 bytes are sent as they are
};

// One direction's key stream.
class KeyStream {
 public:
  KeyStream(int32_t seed, const std::vector<int32_t>& addends);
  // Advances the state and gives the next 32-byte key.
  std::array<uint8_t, 32> Next();

 private:
  std::array<uint32_t, 8> words_{};
};

// The server's end of one connection: it scrambles with the client's receive seed and
// unscrambles with the client's send seed.
class GameWire {
 public:
  GameWire(int32_t client_send_seed, int32_t client_receive_seed,
           const std::vector<int32_t>& addends);

  // The certify frame that carries the two seeds.
  static Bytes CertifyFrame(int32_t client_send_seed, int32_t client_receive_seed);

  // Appends one frame to `out`.
  void Pack(const GameFrame& frame, Bytes& out);
  // Takes bytes of the client's stream and gives every frame they complete. Throws FormatError
  // for a body shorter than its flags say, a checksum that does not match, a flag the client
  // never sends or a payload that does not inflate.
  std::vector<GameFrame> Feed(ByteView bytes);

 private:
  GameFrame Unpack(ByteView body);

  KeyStream to_client_;
  KeyStream from_client_;
  Bytes incoming_;
};

}  // namespace Pexa::StandIn
