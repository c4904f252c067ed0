#include <optional>

#include "app/bundle_loader.h"
#include "app/bundle_manifest.h"
#include "services/loopback_server.h"
#include "services/make_zip.h"
#include "support/engine_test.h"

namespace Pexa::App {
namespace {

using StandIn::LoopbackServer;
using StandIn::Reply;
using ::testing::ElementsAre;

CustomMainManifest Diamond() {
  // A needs B and C, both need D.
  return CustomMainManifest::FromJson(ParseJson(R"({
    "abInfos": [{"Name": "a", "DependIndexs": [1, 2]}, {"Name": "b", "DependIndexs": [3]},
                {"Name": "c", "DependIndexs": [3]}, {"Name": "d"}, {"Name": "loop", "DependIndexs": [4]},
                {"Name": "bad", "DependIndexs": [9]}],
    "assets": [{"Name": "Hero.png", "ABIndex": 1}, {"Name": "HERO.PNG", "ABIndex": 2, "LoadPath": "x"},
               {"Name": "Map", "ABIndex": 3}]})"));
}

class BundleTest : public Testing::EngineTest {};

TEST_F(BundleTest, DependenciesComeDepthFirstEachOnce) {
  CustomMainManifest manifest = Diamond();
  std::vector<std::string> list{"kept"};
  manifest.GetDepends(manifest.abInfos[0], list);
  EXPECT_THAT(list, ElementsAre("kept", "b", "d", "c"));
  list.clear();
  manifest.GetDepends(manifest.abInfos[4], list);
  EXPECT_THAT(list, ElementsAre("loop"));  // the start is not marked
  EXPECT_THROW(manifest.GetDepends(manifest.abInfos[5], list), RangeError);
  EXPECT_THROW(manifest.GetABInfoByIndex(-1), RangeError);

  // A chain far longer than any build makes is walked without exhausting the stack.
  CustomMainManifest chain;
  constexpr int32_t kLength = 1'000'000;
  chain.abInfos.resize(kLength);
  for (int32_t i = 0; i + 1 < kLength; ++i)
    chain.abInfos[static_cast<size_t>(i)].DependIndexs = {i + 1};
  chain.abInfos.back().Name = "last";
  list.clear();
  chain.GetDepends(chain.abInfos.front(), list);
  EXPECT_EQ(list.size(), size_t{kLength - 1});
  EXPECT_EQ(list.back(), "last");
}

TEST_F(BundleTest, AssetsAndBundlesAreFoundInAnyCase) {
  CustomMainManifest manifest = Diamond();
  manifest.Initialize();
  EXPECT_EQ(host.Logged("存在相同资源名:HERO.PNG,无法加载资源:x!"), 1);
  EXPECT_EQ(manifest.GetABInfo("hero.png")->Name, "b");  // the first asset wins
  EXPECT_EQ(manifest.GetAbInfoByAssetName("nothing"), nullptr);
  EXPECT_EQ(host.Logged("nothing"), 1);
  EXPECT_EQ(manifest.GetABInfoByFullName("D"), &manifest.abInfos[3]);
  EXPECT_EQ(manifest.GetABInfoByFullName("e"), nullptr);
  manifest.Reset();
  EXPECT_EQ(manifest.GetABInfo("Map"), nullptr);

  CustomMainManifest twice = CustomMainManifest::FromJson(
      ParseJson(R"({"abInfos": [{"Name": "a"}, {"Name": "A"}], "assets": []})"));
  EXPECT_THROW(twice.GetABInfoByFullName("a"), ArgumentError);
}

TEST_F(BundleTest, ACopyLooksUpInItsOwnLists) {
  std::optional<CustomMainManifest> original = Diamond();
  original->Initialize();
  ASSERT_NE(original->GetABInfoByFullName("c"), nullptr);
  CustomMainManifest copy = *original;
  original.reset();
  EXPECT_EQ(copy.GetAssetData("map"), &copy.assets[2]);
  EXPECT_EQ(copy.GetABInfo("Map"), &copy.abInfos[3]);
  EXPECT_EQ(copy.GetABInfoByFullName("C"), &copy.abInfos[2]);
}

class BundleLoaderTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AssetBundleLoader::Init(server.Url("/cdn"), "v2", "ab", true);
  }

  fs::path Cache() const { return DataFolder() / "__GAME_FILE_CACHE"; }

  LoopbackServer server;
  std::vector<std::shared_ptr<Engine::AssetBundle>> loaded;
  AssetBundleLoader::OnLoaded keep = [this](auto bundle) { loaded.push_back(std::move(bundle)); };
};

TEST_F(BundleLoaderTest, BundlesAreFetchedWrittenAndLoadedEveryTime) {
  EXPECT_EQ(AssetBundleLoader::GetRootPath(), server.Url("/cdn/ab/"));
  server.On("/cdn/ab/ui/main.ab", Reply{StandIn::MakeZip({{"title.txt", "Hello"}})});
  server.On("/cdn/v2/list.ab", Reply{StandIn::MakeZip({{"list.txt", "1"}})});
  AssetBundleLoader::LoadAssetBundle("ui/main.ab", true, keep);
  AssetBundleLoader::LoadAssetBundle("ui/main.ab", false, keep);
  AssetBundleLoader::LoadManifest("list.ab", keep);
  StepUntil([&] { return loaded.size() == 3; });
  // The three requests run side by side, so their bundles arrive in any order.
  auto holds = [&](const char* name) {
    return std::ranges::count_if(
        loaded, [&](const auto& bundle) { return bundle->Read(name).has_value(); });
  };
  EXPECT_EQ(holds("title.txt"), 2);
  EXPECT_EQ(holds("list.txt"), 1);
  EXPECT_EQ(server.Requests("/cdn/ab/ui/main.ab").size(), 2u);
  EXPECT_TRUE(FileExists(Cache() / "ab/ui/main.ab"));
  EXPECT_TRUE(FileExists(Cache() / "v2/list.ab"));
}

TEST_F(BundleLoaderTest, AMissingBundleEndsAfterOneWaitAndOthersAreRetried) {
  AssetBundleLoader::LoadAssetBundle("none.ab", false, keep);
  StepUntil([&] { return host.Logged("retry: path:1 none.ab") == 1; });
  Advance(10);
  EXPECT_EQ(server.Requests("/cdn/ab/none.ab").size(), 1u);
  EXPECT_TRUE(loaded.empty());

  int attempts = 0;
  server.On("/cdn/ab/late.ab", [&](const auto&) {
    return ++attempts < 3 ? Reply{.body = "busy", .status = 503}
                          : Reply{StandIn::MakeZip({{"a", "b"}})};
  });
  AssetBundleLoader::LoadAssetBundle("late.ab", false, keep);
  StepUntil([&] { return !loaded.empty(); });
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(host.Logged("retry: path:2 late.ab"), 1);
}

TEST_F(BundleLoaderTest, NamesThatLeaveTheCacheAreRefused) {
  EXPECT_THROW(AssetBundleLoader::LoadAssetBundle("../../escape", false, keep), ArgumentError);
  EXPECT_THROW(AssetBundleLoader::LoadManifest("/etc/passwd", keep), ArgumentError);
  EXPECT_THROW(AssetBundleLoader::Init(server.Url(), "../..", "ab", false), ArgumentError);
  EXPECT_THROW(AssetBundleLoader::Init(server.Url(), "v", "../../x", false), ArgumentError);
  EXPECT_EQ(AssetBundleLoader::GetRootPath(), server.Url("/cdn/ab/"));  // the old settings stay
}

TEST_F(BundleLoaderTest, ABodyThatIsNoBundleIsAnErrorOfTheLoad) {
  server.On("/cdn/ab/text.ab", Reply{"plain text"});
  AssetBundleLoader::LoadAssetBundle("text.ab", false, keep);
  StepUntil([&] { return FileExists(Cache() / "ab/text.ab"); });
  Step(5);
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(server.Requests("/cdn/ab/text.ab").size(), 1u);
}

}  // namespace
}  // namespace Pexa::App
