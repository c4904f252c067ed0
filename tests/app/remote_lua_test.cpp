#include "app/remote_lua.h"

#include "lua_fixture.h"
#include "services/loopback_server.h"
#include "services/make_zip.h"

namespace Pexa::App {
namespace {

using StandIn::LoopbackServer;
using StandIn::Reply;
using ::testing::HasSubstr;

class RemoteLuaTest : public Testing::LuaTest {
 protected:
  // Runs the loader step until it completes.
  void Load(std::string server_address) {
    RemoteLuaLoadProcesser::CODE_SERVER = std::move(server_address);
    RemoteLuaLoadProcesser step;
    step.Start();
    StepUntil([&] { return step.IsCompleted; });
  }

  LoopbackServer server;
};

TEST_F(RemoteLuaTest, ModulesComeFromTheArchiveByTheirPathInLowerCase) {
  server.On("/code", Reply{StandIn::MakeZip({{"game/hero.lua", "return {name = 'hero'}"},
                                             {"game/binary.lua", "\x1bLua\x54"}})});
  Load(server.Url("/code//"));
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/code?code_zip=true");
  EXPECT_EQ(RemoteLuaLoadProcesser::LuaCustomLoader("Game/Hero.lua"), "return {name = 'hero'}");
  EXPECT_EQ(RemoteLuaLoadProcesser::LuaCustomLoader("game/none.lua"), std::nullopt);

  RemoteLuaLoadProcesser::Install(lua->Get());
  EXPECT_EQ(Run("return require('game/hero.lua').name"), "hero");
  EXPECT_THAT(ErrorOf("require('game/binary.lua')"), HasSubstr("binary chunk"));
}

TEST_F(RemoteLuaTest, ADamagedEntryIsRefused) {
  std::string archive = StandIn::MakeZip({{"m.lua", "return 1 -- padding padding"}}, false);
  archive[archive.find("return 1") + 2] = 'X';
  server.On("/code", Reply{archive});
  Load(server.Url("/code"));
  EXPECT_THROW(RemoteLuaLoadProcesser::LuaCustomLoader("m.lua"), FormatError);
  RemoteLuaLoadProcesser::Install(lua->Get());
  EXPECT_THAT(ErrorOf("require('m.lua')"), HasSubstr("m.lua"));
}

TEST_F(RemoteLuaTest, FailuresAreLoggedAndTheStepCompletesWithoutAnArchive) {
  Load("");
  EXPECT_TRUE(server.Requests().empty());
  Load(server.Url("/missing"));
  EXPECT_EQ(host.Logged("请求代码资源失败:" + server.Url("/missing?code_zip=true")), 1);
  server.On("/text", Reply{"no zip"});
  Load(server.Url("/text"));
  EXPECT_EQ(RemoteLuaLoadProcesser::LuaCustomLoader("m.lua"), std::nullopt);
  EXPECT_EQ(host.Logged("RemoteLuaLoadProcesser is competed"), 3);
}

TEST_F(RemoteLuaTest, AStepThatEndsBeforeItsDownloadIsLeftAlone) {
  server.On("/code", Reply{StandIn::MakeZip({{"m.lua", "return 1"}})});
  RemoteLuaLoadProcesser::CODE_SERVER = server.Url("/code");
  auto step = std::make_unique<RemoteLuaLoadProcesser>();
  step->Start();
  step.reset();
  StepUntil([&] { return host.Logged("RemoteLuaLoadProcesser is competed") == 1; });
  EXPECT_EQ(RemoteLuaLoadProcesser::LuaCustomLoader("m.lua"), "return 1");
}

TEST_F(RemoteLuaTest, ThePumpRunsTheActionAtMostSixteenTimesAFrame) {
  MiniClientFrameDriver& driver = MiniClientFrameDriver::Instance();
  EXPECT_EQ(&driver, &MiniClientFrameDriver::Instance());
  Step();  // nothing set: nothing runs
  Run(R"(
    calls = 0
    MiniClientFrameDriver.Instance.action = function() calls = calls + 1 return calls < 20 end
    MiniClient.serverPort = 9000
  )");
  Step();
  EXPECT_EQ(Run("return calls"), "16");
  Step();
  EXPECT_EQ(Run("return calls"), "20");  // false at the fourth call of this frame
  EXPECT_EQ(MiniClient::serverPort, 9000);
  MiniClient::serverPort = 9999;

  driver.Owner().Destroy();
  Step();
  EXPECT_NE(&MiniClientFrameDriver::Instance(), &driver);
}

}  // namespace
}  // namespace Pexa::App
