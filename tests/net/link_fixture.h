// The fixture of the link tests: a stand-in game server and a socket maker for one transport, a
// core-logger sink that keeps its lines, and a handler that keeps the messages.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/log.h"
#include "net/connect_manager.h"
#include "services/game_server.h"
#include "support/engine_test.h"

namespace Pexa::Testing {

enum class Transport { Tcp, WebSocket, SecureWebSocket };

std::string TransportName(const ::testing::TestParamInfo<Transport>& info);

// Keeps the core logger's lines. Any thread.
class LogLines : public QuolvanCore::LoggerUtility {
 public:
  void Debug(std::string_view message) override { Keep(message); }
  void Info(std::string_view message) override { Keep(message); }
  void Warning(std::string_view message) override { Keep(message); }
  void Error(std::string_view message) override { Keep(message); }
  // How many lines hold the text.
  int Count(std::string_view text) const;
  // The first line that holds the text, or the empty text.
  std::string First(std::string_view text) const;

 private:
  void Keep(std::string_view message);
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

struct Received {
  int32_t cmd = 0;
  int32_t number = 0;
  std::optional<Bytes> payload;
  bool operator==(const Received&) const = default;
};
void PrintTo(const Received& received, std::ostream* out);

// Keeps what a link hands over. Main thread.
class Recorder : public PortHandler {
 public:
  void PBReceive(Connect& connect, int32_t cmd, int32_t number,
                 const std::optional<Bytes>& messag) override;
  std::vector<Received> messages;
  std::function<void(Connect&)> then;  // runs after each message
};

class LinkTest : public EngineTest, public ::testing::WithParamInterface<Transport> {
 protected:
  LinkTest();
  ~LinkTest() override;

  StandIn::GameServer::Options ServerOptions() const;
  // A codec link to the server that has taken its certify frame, with the recorder.
  std::shared_ptr<ErlConnect> OpenLink();
  // Pumps the link each frame until the recorder holds `count` messages.
  void PumpUntil(ErlConnect& link, size_t count);
  // Has the server send a frame length of 0 and pumps the link until it has stopped reading.
  void StopReadingAtABadFrame(ErlConnect& link);

  std::shared_ptr<LogLines> log = std::make_shared<LogLines>();
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::optional<StandIn::Certificate> certificate;
  std::unique_ptr<StandIn::GameServer> server;
};

}  // namespace Pexa::Testing
