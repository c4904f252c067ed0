#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "net/connect_manager.h"
#include "net/link_fixture.h"

namespace Pexa::Testing {
namespace {

using ::testing::ElementsAre;

struct Delivered {
  int32_t cmd = 0;
  int32_t sign = 0;
  bool operator==(const Delivered&) const = default;
};

class RegistryTest : public LinkTest {
 protected:
  RegistryTest() {
    ConnectManager::manager().init();
    DataAccess::ReceiveSendHandler = [this](int32_t cmd, int32_t, const std::optional<Bytes>&,
                                            int32_t sign) {
      delivered.push_back({cmd, sign});
      if (then) then(sign);
    };
  }
  // The engine's end closes the links and forgets the handler.

  // A listed codec link with this sign that has handed over its ready notice.
  std::shared_ptr<Connect> Listed(const std::string& host, int32_t sign) {
    std::shared_ptr<Connect> link = registry.openConnect(host, server->Port());
    link->ConnetSign = sign;
    link->OpenConnet(0);
    const size_t before = delivered.size();
    StepUntil([&] {
      Update();
      return delivered.size() > before;
    });
    return link;
  }

  void Update() { ConnectManager::manager().Update(static_cast<float>(Engine::RealTime())); }

  // Pushes one frame per command to every link, and waits until every link has queued them.
  void PushAndClose(const std::vector<int32_t>& cmds) {
    std::vector<StandIn::GameFrame> frames;
    for (const int32_t cmd : cmds) frames.push_back({.cmd = cmd});
    server->Push(frames);
    server->CloseConnections();
    StepUntil([&] {
      return std::ranges::none_of(registry.connectArray, [](const auto& link) {
        return link->socket() && link->socket()->Connected();
      });
    });
  }

  ErlConnectFactory& registry = *ErlConnectFactory::GetInstance();
  std::vector<Delivered> delivered;
  std::function<void(int32_t sign)> then;
};

TEST_P(RegistryTest, PumpsEveryLinkThoughHandlersCloseRemoveAndOpenLinks) {
  ConnectManager::manager().Update(2.5F);
  EXPECT_EQ(ConnectManager::RealtimeSinceStartup(), 2.5F);

  const auto oldest = Listed("localhost", 1);
  const auto middle = Listed("127.0.0.1", 2);
  const auto newest = Listed("127.0.0.1", 3);
  PushAndClose({10, 11});
  then = [&](int32_t sign) {
    if (sign != 3) return;
    registry.removeConnect(middle);
    middle->CloseConnect();
    newest->CloseConnect();
    registry.openConnect("127.0.0.2", 1);
  };
  delivered.clear();
  Update();
  // The newest link handed one message over and closed itself; the middle one was gone before
  // its turn; the oldest one was still pumped.
  EXPECT_THAT(delivered, ElementsAre(Delivered{10, 3}, Delivered{10, 1}, Delivered{11, 1}));
  // Opening swept out the closed newest link; the new one waits for the next frame.
  ASSERT_EQ(registry.connectArray.size(), 2U);
  EXPECT_EQ(registry.connectArray.front(), oldest);
  EXPECT_EQ(registry.connectArray.back()->LocalAddress(), "127.0.0.2");
}

TEST_P(RegistryTest, FindsLinksBySignAndSweepsInactiveOnes) {
  const auto first = Listed("127.0.0.1", 7);
  const auto second = Listed("localhost", 7);
  EXPECT_EQ(registry.checkInstance(7), second);

  const auto idle = registry.openConnect("127.0.0.3", 1);
  EXPECT_EQ(registry.checkInstance(8), nullptr);
  EXPECT_EQ(log->Count("CheckInstance >>> LocalAddress: 127.0.0.3"), 1);
  EXPECT_EQ(registry.connectArray.size(), 2U);
  EXPECT_FALSE(idle->IsDispose());

  const auto made = registry.getConnect("127.0.0.4", 9);
  EXPECT_EQ(log->Count("CreateConnect >>> 127.0.0.4   9"), 1);
  EXPECT_EQ(std::ranges::count(registry.connectArray, made), 1);
  EXPECT_FALSE(made->Active());

  // Opening a link to an address closes the active ones there first.
  registry.openConnect("localhost", server->Port());
  EXPECT_TRUE(second->IsDispose());
  EXPECT_FALSE(first->IsDispose());
}

// Sees every message that reaches DataAccess, dropped or not.
class Forwarder : public PortHandler {
 public:
  void PBReceive(Connect& connect, int32_t cmd, int32_t number,
                 const std::optional<Bytes>& messag) override {
    seen.push_back(cmd);
    DataAccess::getInstance()->PBReceive(connect, cmd, number, messag);
  }
  std::vector<int32_t> seen;
};

TEST_P(RegistryTest, SendsBySignAndHonoursTheDropSwitch) {
  const auto link = Listed("127.0.0.1", 4);
  const auto forwarder = std::make_shared<Forwarder>();
  link->SetPortHandler(forwarder);
  std::vector<int32_t> fights;
  ConnectManager::manager().RegisterFight(
      [&](int32_t number, const auto&) { fights.push_back(number); }, 4);
  const auto echoed = [&](size_t count) {
    StepUntil([&] {
      Update();
      return delivered.size() == count;
    });
  };

  DataAccess::AccessByLua(20, -2, ToBytes("hi"), 4);
  echoed(2);
  EXPECT_EQ(server->Requests().back().payload, ToBytes("hi"));
  DataAccess::AccessByLua(21, -3, {}, 5);

  ConnectManager::TestDisconnect = 2;
  DataAccess::AccessByLua(22, -4, {}, 4);
  ConnectManager::TestDisconnect = 1;
  server->Push({{.cmd = 23, .number = 5}});
  StepUntil([&] {
    Update();
    return !forwarder->seen.empty() && forwarder->seen.back() == 23;
  });
  EXPECT_EQ(delivered.size(), 2U);

  ConnectManager::TestDisconnect = 0;
  DataAccess::AccessByLua(24, -6, {}, 4);
  echoed(3);
  // The server has what came before the last request: neither the dropped one nor the one
  // without a link.
  std::vector<int32_t> cmds;
  for (const StandIn::GameFrame& request : server->Requests()) cmds.push_back(request.cmd);
  EXPECT_THAT(cmds, ElementsAre(20, 24));
  EXPECT_THAT(fights, ElementsAre(-2, -6));

  // A fight registered without a callback stops delivery to its sign, and the manager logs it.
  ConnectManager::manager().RegisterFight(nullptr, 4);
  server->Push({{.cmd = 25}});
  StepUntil([&] {
    Update();
    return log->Count("a fight is registered without a callback") > 0;
  });
  EXPECT_EQ(delivered.size(), 3U);
  // One part, the error, then where it was logged.
  EXPECT_THAT(
      log->First("a fight is registered"),
      ::testing::StartsWith("Error:Pexa::StateError: a fight is registered without a callback\n"));
  ConnectManager::manager().CancellFight();
  EXPECT_EQ(ConnectManager::manager().sign, 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, RegistryTest, ::testing::Values(Transport::Tcp),
                         TransportName);

}  // namespace
}  // namespace Pexa::Testing
