#include "app/debug_panel.h"

#include "app/remote_lua.h"
#include "app/storage.h"
#include "support/engine_test.h"

namespace Pexa::App {
namespace {

class DebugPanelTest : public Testing::EngineTest {
 protected:
  void TearDown() override {
    RuntimeDebugSettings::Instance().entries.clear();
    RemoteLuaLoadProcesser::CODE_SERVER.clear();
    EngineTest::TearDown();
  }

  // A step over a fresh group, started.
  std::unique_ptr<RuntimeDebugProcesser> StartStep(bool ui_enable) {
    group = LaunchConfigGroup::FromJson(
        Json{{"DebugConfig", {{"uiEnable", ui_enable}, {"guideEnable", true}}},
             {"ResConfig", {{"assetBundleOffset", 5}}}});
    RuntimeDebugSettings::Instance().entries.clear();
    auto step = std::make_unique<RuntimeDebugProcesser>(group);
    step->Start();
    Step();
    return step;
  }

  // The row of an entry.
  Engine::SceneObject& Row(std::string_view key) {
    Engine::SceneObject* row = Engine::FindObject(std::string("Rows/") + std::string(key));
    if (!row) throw ArgumentError("no row {}", key);
    return *row;
  }

  void Enter() { Engine::FindObject("Header/EnterGame")->Click(); }

  LaunchConfigGroup group;
};

TEST_F(DebugPanelTest, AnOffPanelCompletesAtOnceWithoutEntries) {
  const auto step = StartStep(false);
  EXPECT_TRUE(step->IsCompleted);
  EXPECT_TRUE(RuntimeDebugSettings::Instance().entries.empty());
  EXPECT_EQ(PlayerPrefs::GetInt("DebugUi_enable", -1), 0);
}

TEST_F(DebugPanelTest, EditedEntriesReachTheConfigurationsAndThePreferences) {
  auto step = StartStep(true);
  ASSERT_FALSE(step->IsCompleted);
  EXPECT_EQ(PlayerPrefs::GetInt("DebugUi_enable"), 1);
  // A bool field that is true in the asset shows as off while nothing is stored for it.
  EXPECT_FALSE(Row("DebugConfig.guideEnable").At<Engine::Toggle>("Value").IsOn());
  EXPECT_TRUE(Engine::FindObject("Rows/SDKConfig.taConfig.appId"));

  Row("SDKConfig.domain").At<Engine::Toggle>("Enable").SetIsOn(true);
  Row("SDKConfig.domain").At<Engine::InputField>("Value").SetText("http://dev");
  Row("ResConfig.type").At<Engine::Toggle>("Enable").SetIsOn(true);
  Row("ResConfig.type").At<Engine::Dropdown>("Value").SetValue(1);
  Row("LuaSource : server:port").At<Engine::Toggle>("Enable").SetIsOn(true);
  Row("SDKConfig.channelId").At<Engine::InputField>("Value").SetText("switched off");
  Enter();
  Step();
  EXPECT_TRUE(step->IsCompleted);
  EXPECT_EQ(Engine::FindObject("Header/EnterGame"), nullptr);
  EXPECT_EQ(group.Require<SDKConfig>()->domain, "http://dev");
  EXPECT_EQ(group.Require<ResConfig>()->type, LoadType::AssetBundle);
  EXPECT_EQ(group.Require<SDKConfig>()->channelId, "");  // its switch is off
  EXPECT_EQ(RemoteLuaLoadProcesser::CODE_SERVER, DebugDefaults::codeServer);
  EXPECT_EQ(PlayerPrefs::GetString("DebugUi_SDKConfig.domain"), "http://dev");
  EXPECT_EQ(PlayerPrefs::GetString("DebugUi_SDKConfig.channelId"), "switched off");
  EXPECT_EQ(PlayerPrefs::GetInt("DebugUi_SDKConfig.domain_enable"), 1);

  // The panel stays on in later starts, with the last values.
  step = StartStep(false);
  EXPECT_FALSE(step->IsCompleted);
  EXPECT_EQ(Row("SDKConfig.domain").At<Engine::InputField>("Value").Text(), "http://dev");
  EXPECT_EQ(group.Require<SDKConfig>()->domain, "");  // until entered
}

// Each run of the step appends its entries. Those of a run whose step and group have gone keep
// what they write into, and that run's panel goes with its step.
TEST_F(DebugPanelTest, EntriesOutliveTheRunThatMadeThem) {
  StartStep(true).reset();
  Step();
  const size_t first_run = RuntimeDebugSettings::Instance().entries.size();
  EXPECT_EQ(Engine::FindObject("Header/EnterGame"), nullptr);

  group = LaunchConfigGroup::FromJson(Json::object());
  const auto step = std::make_unique<RuntimeDebugProcesser>(group);
  step->Start();
  Step();
  EXPECT_EQ(RuntimeDebugSettings::Instance().entries.size(), 2 * first_run);
  // Both runs have an entry of the key; each writes into its own run's configuration.
  for (const std::shared_ptr<IDebugEntry>& entry : RuntimeDebugSettings::Instance().entries) {
    if (entry->Key() != "SDKConfig.domain") continue;
    entry->SetEnable(true);
    std::dynamic_pointer_cast<StringDebugEntry>(entry)->value = "http://dev";
  }
  Enter();
  Step();
  EXPECT_TRUE(step->IsCompleted);
  EXPECT_EQ(group.Require<SDKConfig>()->domain, "http://dev");
}

TEST_F(DebugPanelTest, AValueThatDoesNotFitKeepsThePanelOpen) {
  const auto step = StartStep(true);
  Row("ResConfig.assetBundleOffset").At<Engine::Toggle>("Enable").SetIsOn(true);
  Row("ResConfig.assetBundleOffset").At<Engine::InputField>("Value").SetText("many");
  Enter();
  Step();
  EXPECT_FALSE(step->IsCompleted);
  EXPECT_EQ(group.Require<ResConfig>()->assetBundleOffset, 5u);
  EXPECT_EQ(PlayerPrefs::GetString("DebugUi_ResConfig.assetBundleOffset"), "many");

  Row("ResConfig.assetBundleOffset")
      .At<Engine::InputField>("Value")
      .SetText("18446744073709551615");
  Enter();
  Step();
  EXPECT_TRUE(step->IsCompleted);
  EXPECT_EQ(group.Require<ResConfig>()->assetBundleOffset, UINT64_MAX);
}

TEST_F(DebugPanelTest, EnteringWithThePanelOffAppliesNothing) {
  const auto step = StartStep(true);
  Row("SDKConfig.domain").At<Engine::Toggle>("Enable").SetIsOn(true);
  Engine::FindObject("Header/DebugToggle")->Get<Engine::Toggle>()->SetIsOn(false);
  Enter();
  Step();
  EXPECT_TRUE(step->IsCompleted);
  EXPECT_EQ(PlayerPrefs::GetInt("DebugUi_enable", -1), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("DebugUi_SDKConfig.domain_enable"));
}

TEST_F(DebugPanelTest, TheProfilerAddressKeepsItsHostWhenThePortIsBad) {
  const auto step = StartStep(true);
  Row("LuaProfiler : ip:port").At<Engine::Toggle>("Enable").SetIsOn(true);
  Row("LuaProfiler : ip:port").At<Engine::InputField>("Value").SetText("10.0.0.2:port");
  Enter();
  EXPECT_EQ(MiniClient::serverHost, "10.0.0.2");
  EXPECT_EQ(MiniClient::serverPort, 9999);
  EXPECT_EQ(host.Logged("LuaProfiler : ip:port error, "), 1);

  // The port is the part between the first colon and the next.
  for (const std::shared_ptr<IDebugEntry>& entry : RuntimeDebugSettings::Instance().entries) {
    if (entry->Key() != "LuaProfiler : ip:port") continue;
    dynamic_cast<StringDebugEntry&>(*entry).value = "10.0.0.3:7000:extra";
    entry->Apply();
  }
  EXPECT_EQ(MiniClient::serverHost, "10.0.0.3");
  EXPECT_EQ(MiniClient::serverPort, 7000);
  MiniClient::serverHost = "127.0.0.1";
  MiniClient::serverPort = 9999;
}

}  // namespace
}  // namespace Pexa::App
