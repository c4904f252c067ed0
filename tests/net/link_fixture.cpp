/*
 * Builds the client and server ends of a link test and drives them. The constructor installs the
 * log sink, the server and the socket maker, in that order, so OpenLink can connect at once.
 * Messages then reach the recorder as the helpers call Receive frame by frame, until the recorder
 * or the log shows the awaited result.
 */
#include "net/link_fixture.h"

#include "engine/deployment_settings.h"
#include "net/proxy_web_socket.h"
#include "net/tcp_socket.h"

namespace Pexa::Testing {

// GoogleTest appends this to the test name, so each result must be unique and purely alphanumeric.
std::string TransportName(const ::testing::TestParamInfo<Transport>& info) {
  switch (info.param) {
    case Transport::Tcp:
      return "Tcp";
    case Transport::WebSocket:
      return "WebSocket";
    case Transport::SecureWebSocket:
      return "SecureWebSocket";
  }
  return "Unknown";
}

int LogLines::Count(std::string_view text) const {
  const std::scoped_lock lock(mutex_);
  // Counts lines, not occurrences: a line holding the text twice adds one.
  return static_cast<int>(std::ranges::count_if(
      lines_, [text](const std::string& line) { return line.find(text) != std::string::npos; }));
}

std::string LogLines::First(std::string_view text) const {
  const std::scoped_lock lock(mutex_);
  const auto line = std::ranges::find_if(
      lines_, [text](const std::string& held) { return held.find(text) != std::string::npos; });
  // The copy is made under the lock, so it stays valid when a later line makes the vector
  // reallocate.
  return line == lines_.end() ? std::string() : *line;
}

void LogLines::Keep(std::string_view message) {
  const std::scoped_lock lock(mutex_);
  lines_.emplace_back(message);
}

void PrintTo(const Received& received, std::ostream* out) {
  *out << "cmd " << received.cmd << ", number " << received.number << ", "
       << (received.payload ? ToHex(*received.payload) : "no payload");
}

void Recorder::PBReceive(Connect& connect, int32_t cmd, int32_t number,
                         const std::optional<Bytes>& messag) {
  // Stored before the hook runs, so the hook can read the message as messages.back().
  messages.push_back({cmd, number, messag});
  if (then) then(connect);
}

LinkTest::LinkTest() {
  QuolvanCore::Log::Level = QuolvanCore::Log::LogLevel::All;
  QuolvanCore::Log::Init(log);
  const Transport transport = GetParam();
  if (transport == Transport::SecureWebSocket) {
    // Must precede the server, whose options take the certificate from this member.
    certificate = StandIn::MakeCertificate(folder.Path() / "tls");
    Engine::Settings().caFile = certificate->certificate.string();
  }
  server = std::make_unique<StandIn::GameServer>(ServerOptions());
  // The maker outlives this constructor, so it captures the transport by value.
  Connect::CreatorConnect = [transport](const std::string& host,
                                        int32_t port) -> std::shared_ptr<IProxySocket> {
    if (transport == Transport::Tcp) {
      return std::make_shared<WechatGameCore::ProxyTcpSocket>(host, port);
    }
    return std::make_shared<WechatGameCore::ProxyWebSocket>(
        host, port, transport == Transport::SecureWebSocket);
  };
}

LinkTest::~LinkTest() {
  // The server could read everything the client sent.
  if (server) {
    EXPECT_THAT(server->Faults(), ::testing::IsEmpty());
  }
}

StandIn::GameServer::Options LinkTest::ServerOptions() const {
  // Both WebSocket kinds map to one server transport; only the certificate tells them apart.
  return {.transport = GetParam() == Transport::Tcp ? StandIn::GameServer::Transport::Tcp
                                                    : StandIn::GameServer::Transport::WebSocket,
          .certificate = certificate};
}

std::shared_ptr<ErlConnect> LinkTest::OpenLink() {
  auto link = std::make_shared<ErlConnect>();
  link->SetPortHandler(recorder);
  link->open("127.0.0.1", server->Port(), 0);
  // Earlier links may have left messages: with 3 held, the ready notice is awaited as the fourth,
  // at index 3.
  const size_t before = recorder->messages.size();
  PumpUntil(*link, before + 1);
  // The ready notice comes before anything the server sends.
  EXPECT_EQ(recorder->messages[before], (Received{0, 0, std::nullopt}));
  EXPECT_TRUE(link->isActive());
  return link;
}

// The count is a total, not an increment, and one Receive may overshoot it.
void LinkTest::PumpUntil(ErlConnect& link, size_t count) {
  StepUntil([&] {
    link.Receive();
    return recorder->messages.size() >= count;
  });
}

void LinkTest::StopReadingAtABadFrame(ErlConnect& link) {
  // Taken before the push, so warnings from earlier links don't end the wait.
  const int warnings = log->Count("接收报文头回调报错");
  server->PushBytes(Bytes{0, 0, 0, 0});
  StepUntil([&] {
    link.Receive();
    return log->Count("接收报文头回调报错") > warnings;
  });
}

}  // namespace Pexa::Testing
