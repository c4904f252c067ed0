/*
 * Checks how a text key becomes a text in the current language. Making the manager loads the JSON
 * resource and settles the language, from the stored choice if there is one and otherwise from the
 * device; SetLanguage stores a new choice and rebuilds the texts. Lookups are static and fall back
 * from the language to the key's default text and then to the key itself. Preferences and device
 * language are therefore set before the manager is made, except where a test changes them on
 * purpose.
 */
#include <atomic>
#include <set>
#include <thread>

#include "sdk/core/pexa_localization_manager.h"
#include "sdk/foundation/record_store.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The gaps are deliberate: CANCEL has no English text, so its default must serve, and ODD has a
// number where a text is usual and no default at all.
constexpr std::string_view kTexts = R"({
  "NEED_LOGIN": {"zh-CN": "请先登录", "en": "Please log in", "default": "log in"},
  "CANCEL": {"zh-CN": "取消", "default": "cancel"},
  "ODD": {"en": 5}})";

class PexaLocalizationTest : public Testing::EngineTest {
 protected:
  void SetUp() override { PutResource("PexaSDK/Localization/Localization.json", kTexts); }

  // Starts a fresh runtime on the same host. What the old runtime held in memory goes, while
  // preferences on disk remain, so a test can tell a stored choice from a remembered one.
  void Restart() {
    runtime.reset();
    runtime.emplace(host);
  }
};

TEST_F(PexaLocalizationTest, TheChosenLanguageHoldsAcrossARestart) {
  PexaPrefs::Instance().SetString("Pexa_Language_Code", "en");
  PexaLocalizationManager::GetInstance();
  EXPECT_EQ(PexaLocalizationManager::GetLocalText("NEED_LOGIN"), "Please log in");
  // A key without the language takes its default text; a value is taken in its text form.
  EXPECT_EQ(PexaLocalizationManager::GetLocalText("CANCEL"), "cancel");
  EXPECT_EQ(PexaLocalizationManager::GetLocalText("ODD"), "5");

  PexaLocalizationManager::SetLanguage("zh-CN");
  EXPECT_EQ(PexaLocalizationManager::GetLocalText("NEED_LOGIN"), "请先登录");
  Restart();
  // The device now says English, so a "zh-CN" answer after the restart must come from the stored
  // choice.
  host.info.language = "en";
  PexaLocalizationManager::GetInstance();
  EXPECT_EQ(PexaLocalizationManager::GetLanguage(), "zh-CN");
  EXPECT_EQ(PexaLocalizationManager::GetLocalText("NEED_LOGIN"), "请先登录");
  EXPECT_THAT(host.Errors(), IsEmpty());
}

TEST_F(PexaLocalizationTest, ALanguageInAnotherCaseFindsItsTexts) {
  PexaLocalizationManager::GetInstance();
  PexaLocalizationManager::SetLanguage("EN");
  // The code is kept in its canonical form, so "EN" finds the texts filed under "en".
  EXPECT_EQ(PexaLocalizationManager::GetLanguage(), "en");
  EXPECT_EQ(PexaLocalizationManager::GetLocalText("NEED_LOGIN"), "Please log in");
  // A choice stored in another case by an earlier version counts as well.
  PexaPrefs::Instance().SetString("Pexa_Language_Code", "ZH-cn");
  // Writing the preference does not by itself change the texts. This call reads the choice again
  // and rebuilds them.
  PexaLocalizationManager::OnUpdateLanguage();
  EXPECT_EQ(PexaLocalizationManager::GetLocalText("NEED_LOGIN"), "请先登录");
}

TEST_F(PexaLocalizationTest, AnUnknownLanguageChangesNothing) {
  PexaLocalizationManager::GetInstance();
  PexaLocalizationManager::SetLanguage("xx");
  // An unknown code is not stored, so it cannot affect a later start either.
  EXPECT_FALSE(PexaPrefs::Instance().HasKey("Pexa_Language_Code"));
  EXPECT_EQ(PexaLocalizationManager::GetLocalText("NEED_LOGIN"), "请先登录");
}

TEST_F(PexaLocalizationTest, ALanguageThatNoKeyCarriesFallsBackToTheDefaults) {
  // Russian is a language the SDK accepts, but none of the texts above has it.
  host.info.language = "ru";
  PexaLocalizationManager::GetInstance();
  // The three entries are the notice, the stored language and the device language. Nothing was
  // stored, which is shown as "default string".
  EXPECT_THAT(host.Errors(), ElementsAre(HasSubstr("将使用default配置"), "缓存语种：default string",
                                         "系统语种：ru"));
  EXPECT_EQ(PexaLocalizationManager::GetLocalText("NEED_LOGIN"), "log in");
}

TEST_F(PexaLocalizationTest, AChoiceThatCannotBeReadLeavesTheDeviceLanguage) {
  // A plain file where the preferences need a folder makes the read fail. The error is logged and
  // the device language is used, as if no choice had been made.
  WriteFileAtomically(DataFolder() / "PexaGameDB", "not a folder");
  PexaLocalizationManager::GetInstance();
  EXPECT_THAT(host.Errors(), ElementsAre(HasSubstr("the chosen language cannot be read")));
  EXPECT_EQ(PexaLocalizationManager::GetLocalText("NEED_LOGIN"), "请先登录");
}

TEST_F(PexaLocalizationTest, TextsThatAreNoKeysStandForThemselves) {
  EXPECT_EQ(PexaLocalizationManager::GetLocalText("NEED_LOGIN"), "NEED_LOGIN");  // not made yet
  PexaLocalizationManager::GetInstance();
  EXPECT_EQ(PexaLocalizationManager::GetLocalText("server says no"), "server says no");
  EXPECT_EQ(PexaLocalizationManager::GetLocalText(""), "");
}

TEST_F(PexaLocalizationTest, AMissingResourceIsLoggedAndLeavesTheKeys) {
  // This replaces the resource from SetUp. It is valid JSON but an array, so it fails for its
  // shape and not its syntax.
  PutResource("PexaSDK/Localization/Localization.json", "[1]");
  PexaLocalizationManager::GetInstance();
  EXPECT_THAT(host.Errors(), ElementsAre(HasSubstr("PexaSDK/Localization/Localization")));
  EXPECT_EQ(PexaLocalizationManager::GetLocalText("NEED_LOGIN"), "NEED_LOGIN");
}

TEST_F(PexaLocalizationTest, TheComponentIsFoundOrAdoptedNotDuplicated) {
  // The object exists under the expected name but without the component. The manager must attach
  // itself to it, or a second root object would appear.
  Engine::SceneObject& existing = Engine::SceneObject::Create("(pexasdk_localization)");
  PexaLocalizationManager& manager = PexaLocalizationManager::GetInstance();
  EXPECT_EQ(&manager.Owner(), &existing);
  EXPECT_EQ(&PexaLocalizationManager::GetInstance(), &manager);
  EXPECT_EQ(Engine::RootObjects().size(), 1U);
}

TEST_F(PexaLocalizationTest, LookupsOnOtherThreadsAreSafeDuringARebuild) {
  PexaLocalizationManager::GetInstance();
  std::atomic<bool> done = false;
  std::set<std::string> seen;
  std::jthread reader([&] {
    while (!done) seen.insert(PexaLocalizationManager::GetLocalText("NEED_LOGIN"));
  });
  // Each call rebuilds the texts while the reader looks them up. Even rounds choose Chinese and
  // odd rounds English, so a half-built table would show up as the bare key or the default "log
  // in".
  for (int i = 0; i < 50; ++i) PexaLocalizationManager::SetLanguage(i % 2 ? "en" : "zh-CN");
  done = true;
  // The set is not guarded, so it may be read here only once the reader thread has ended.
  reader.join();
  for (const std::string& text : seen) {
    EXPECT_TRUE(text == "请先登录" || text == "Please log in") << text;
  }
}

TEST_F(PexaLocalizationTest, TheShippedTextsCoverEveryKeyInFourLanguages) {
  const fs::path shipped =
      host.info.resource_folders.back() / "PexaSDK/Localization/Localization.json";
  const Json texts = ParseJson(ReadFile(shipped));
  std::vector<std::string> keys;
  for (const auto& [key, languages] : texts.items()) {
    keys.push_back(key);
    for (const std::string_view language : {"zh-CN", "zh-TW", "en", "default"}) {
      EXPECT_TRUE(Member(languages, language).is_string()) << key << " " << language;
    }
  }
  // The comparison includes the order. A key added to the shipped file needs its entry in the list
  // of text codes at the same place.
  EXPECT_THAT(keys, ElementsAreArray(PexaTextCode::kAll));
}

}  // namespace
}  // namespace Pexa::PexaSpace
