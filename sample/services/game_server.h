// A stand-in game server on 127.0.0.1, on a port that the system picks: over TCP, or over
// WebSocket (secure with a certificate). It certifies each connection with its seeds, decodes
// the client's frames with its own reading of the byte layout, answers them through a handler,
// and pushes frames or raw bytes to every connection. Any thread; the handler runs on the
// server's own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "services/certificate.h"
#include "services/game_wire.h"

namespace Pexa::StandIn {

class GameServer {
 public:
  enum class Transport { Tcp, WebSocket };

  // How the server ends its connections.
  enum class Ending {
    // After what has been sent: over WebSocket with the closing handshake, over TCP with a
    // shutdown.
    Graceful,
    // Over WebSocket a close frame, and then the socket closes without waiting for the
    // client's answer, which draws a reset; over TCP the socket just closes.
    WithoutWaiting,
    // The socket closes after what has been sent, with no close frame.
    StreamEnd,
  };

  struct Options {
    Transport transport = Transport::Tcp;
    std::optional<Certificate> certificate;  // WebSocket over TLS with this identity
    int32_t client_send_seed = 5;
    int32_t client_receive_seed = 7;
    // Over WebSocket: the first text message, in place of the one the seeds make.
    std::optional<std::string> descriptor;
    // The key schedule's addends; none for those of Engine::Settings().
    std::optional<std::vector<int32_t>> key_schedule;
  };

  // Answers a request with so many frames; the default echoes it with the same flags.
  using Handler = std::function<std::vector<GameFrame>(const GameFrame& request)>;

  explicit GameServer(Options options);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  int32_t Port() const;
  void OnRequest(Handler handler);
  // The seeds of the connections that come from now on.
  void SetSeeds(int32_t client_send_seed, int32_t client_receive_seed);

  // What the clients have sent so far, oldest first, and how many connections have been made.
  std::vector<GameFrame> Requests() const;
  int Connections() const;
  // What the server could not read of the clients' streams; each ended its connection.
  std::vector<std::string> Faults() const;

  // Packs the frames for each connection with its own key stream and sends them in one write
  // (over WebSocket: one binary message). With `wait` it returns once they are written.
  void Push(const std::vector<GameFrame>& frames, bool wait = true);
  // Sends raw bytes to every connection in one write or message.
  void PushBytes(ByteView bytes, bool wait = true);
  // Bytes queued to the connections and not yet written.
  size_t Unwritten() const;
  // Ends every connection after what has been sent; new ones are still accepted.
  void CloseConnections(Ending ending = Ending::Graceful);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Pexa::StandIn
