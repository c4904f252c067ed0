// Scripts open a link to the stand-in game server, send by link sign and receive through their
// handler, over TCP and over WebSocket.
#include <fmt/format.h>

#include "engine/clock.h"
#include "lua_fixture.h"
#include "net/connect_manager.h"
#include "services/game_server.h"

namespace Pexa::Testing {
namespace {

using Transport = StandIn::GameServer::Transport;

class ConnectionScriptTest : public LuaTest, public ::testing::WithParamInterface<Transport> {
 protected:
  ConnectionScriptTest() {
    Run(fmt::format(R"(
      Connect.CreatorConnect = function(host, port) return {} end
      received = {{}}
      DataAccess.ReceiveSendHandler = function(cmd, number, bytes, sign)
        received[#received + 1] = cmd .. "/" .. number .. "/" .. tostring(bytes) .. "/" .. sign
      end
      ConnectManager.manager():init()
    )",
                    GetParam() == Transport::Tcp ? "ProxyTcpSocket(host, port)"
                                                 : "ProxyWebSocket(host, port, false)"));
  }

  // Pumps the links from the script each frame until the handler has had `count` messages.
  void PumpUntil(int count) {
    StepUntil([&] {
      Run(fmt::format("ConnectManager.manager():Update({})", Engine::RealTime()));
      return Run("return #received") == std::to_string(count);
    });
  }

  StandIn::GameServer server{{.transport = GetParam()}};
};

TEST_P(ConnectionScriptTest, AScriptOpensALinkAndExchangesFramesBySign) {
  Run(fmt::format(R"(
    link = ErlConnectFactory.GetInstance():openConnect("127.0.0.1", {})
    link.ConnetSign = 1
    link:OpenConnet(0)
  )",
                  server.Port()));
  PumpUntil(1);
  EXPECT_EQ(Run("return received[1]"), "0/0/nil/1");  // the ready notice
  EXPECT_EQ(Run(R"(
    local registry = ErlConnectFactory.GetInstance()
    return tostring(link.isActive) .. tostring(link.IsCertify) .. link.LocalAddress ..
           tostring(registry.connectArray[1] == link) ..
           tostring(registry:checkInstance(1) == link) .. tostring(link.socket.Connected) ..
           tostring(link.portHandler == DataAccess.getInstance())
  )"),
            "truetrue127.0.0.1truetruetruetrue");

  Run(R"(
    number = ErlConnect.SerialNumber
    DataAccess.AccessByLua(7, number, "hello\0world", 1)
    DataAccess.AccessByLua(8, number, "to nobody", 2)
  )");
  PumpUntil(2);
  const std::string number = Run("return number");
  EXPECT_EQ(Run("return received[2]"), "7/" + number + std::string("/hello\0world/1", 14));
  ASSERT_EQ(server.Requests().size(), 1);
  EXPECT_EQ(server.Requests()[0].cmd, 7);
  EXPECT_EQ(AsText(server.Requests()[0].payload), std::string("hello\0world", 11));

  // A link's own send, with flags of the script's choosing.
  Run("link:Send(string.rep('z', 200), 9, ErlConnect.SerialNumber, false, true, true)");
  PumpUntil(3);
  EXPECT_EQ(server.Requests().back().payload, Bytes(200, 'z'));
  EXPECT_TRUE(server.Requests().back().checksummed);

  Run("link:CloseConnect()");
  EXPECT_EQ(Run("return tostring(link.Active) .. link.ConnetSign"), "false0");
}

TEST_P(ConnectionScriptTest, AHandlerErrorEndsOnlyThatFramesPump) {
  Run(fmt::format(R"(
    DataAccess.ReceiveSendHandler = function(cmd, number, bytes, sign)
      received[#received + 1] = cmd
      if cmd == 0 then error("handler refused") end
    end
    link = ErlConnectFactory.GetInstance():openConnect("127.0.0.1", {})
    link.ConnetSign = 3
    link:OpenConnet(0)
  )",
                  server.Port()));
  PumpUntil(1);
  server.Push({{.cmd = 5, .payload = {1, 2}}});
  PumpUntil(2);
  EXPECT_EQ(Run("return received[2]"), "5");
}

TEST_P(ConnectionScriptTest, ASocketsConnectCallbacksReachTheScriptOnTheMainThread) {
  Run(fmt::format(R"(
    result = ""
    socket = Connect.CreatorConnect("127.0.0.1", {})
    socket:BeginConnect(function() result = "connected" end, function() result = "failed" end)
  )",
                  server.Port()));
  StepUntil([&] { return !Run("return result").empty(); });
  EXPECT_EQ(Run("return result .. tostring(socket.Connected) .. socket.Port"),
            "connectedtrue" + std::to_string(server.Port()));
  Run("socket:Close()");
  EXPECT_THAT(ErrorOf("socket:Send('x')"), ::testing::HasSubstr("IProxySocket:Send: "));
}

// A script drives a socket itself: it connects with a state, reads the certify frame with a
// begun and ended read, and the next frame with a plain one, then shuts the socket.
TEST_P(ConnectionScriptTest, AScriptReadsFromASocketItself) {
  Run(fmt::format(R"(
    socket = Connect.CreatorConnect("127.0.0.1", {})
    socket:BeginConnect(function(result) connected = result.AsyncState end, "mine")
  )",
                  server.Port()));
  StepUntil([&] { return Run("return connected") == "mine"; });
  StepUntil([&] { return Run("return socket.Available") == "12"; });
  Run(R"(
    socket:BeginReceive(string.rep("-", 14), 1, 12, 0, function(result)
      count = socket:EndReceive(result)
      read = result.buffer
      state = result.AsyncState
      again = select(2, pcall(socket.EndReceive, socket, result))
    end, 42)
  )");
  StepUntil([&] { return !Run("return read").empty(); });
  EXPECT_EQ(Run("return count .. '/' .. state"), "12/42");
  EXPECT_EQ(Run("return read"), std::string("-\0\0\0\x08\0\0\0\x05\0\0\0\x07-", 14));
  EXPECT_THAT(Run("return again"), ::testing::HasSubstr("ended already"));

  server.Push({{.cmd = 0x0102, .number = -2, .payload = ToBytes("abc")}});
  StepUntil([&] { return Run("return socket.Available") == "12"; });
  EXPECT_EQ(Run("return socket:Receive(string.rep('-', 14), 2, 12)"),
            std::string("--\0\0\0\x08\x01\x02\xFF\xFE\0abc", 14));
  Run("socket:Shutdown(2) socket:Close()");
}

INSTANTIATE_TEST_SUITE_P(, ConnectionScriptTest,
                         ::testing::Values(Transport::Tcp, Transport::WebSocket),
                         [](const auto& info) {
                           return info.param == Transport::Tcp ? "Tcp" : "WebSocket";
                         });

}  // namespace
}  // namespace Pexa::Testing
