// A stand-in game server on 127.0.0.1, on a port that the system picks: over TCP, or over
// WebSocket (secure with a certificate). It certifies each connection with fixed seeds, decodes
// the client's frames, answers them through a handler, and pushes frames or raw bytes to every
// connection. Any thread; the handler runs on the server's own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "services/certificate.h"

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

class GameServer {
 public:
  enum class Transport { Tcp, WebSocket };

  struct Options {
    Transport transport = Transport::Tcp;
    std::optional<Certificate> certificate;  // WebSocket over TLS with this identity
    int32_t client_send_seed = 5;
    int32_t client_receive_seed = 7;
    // Over WebSocket: the first text message, in place of the one the seeds make.
    std::optional<std::string> descriptor;
  };

  // Answers a request with so many frames; the default echoes it with the same flags.
  using Handler = std::function<std::vector<GameFrame>(const GameFrame& request)>;

  explicit GameServer(Options options);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  int32_t Port() const;
  void OnRequest(Handler handler);

  // What the clients have sent so far, oldest first, and how many connections have been made.
  std::vector<GameFrame> Requests() const;
  int Connections() const;

  // Packs the frames for each connection with its own key stream and sends them in one write
  // (over WebSocket: one binary message). Returns once they are written.
  void Push(const std::vector<GameFrame>& frames);
  // Sends raw bytes to every connection in one write or message. Returns once they are written.
  void PushBytes(ByteView bytes);
  // Closes every connection after what has been sent; new ones are still accepted.
  void CloseConnections();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Pexa::StandIn
