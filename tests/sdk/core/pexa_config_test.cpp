/*
 * Checks where the SDK's settings come from and how language and currency codes are validated. The
 * config tests put a JSON resource in place and set static PexaConfig fields before the first
 * read, because the manager settles on one config object and then answers from it. The later tests
 * call the code tables directly, and the last changes the device language on the host between
 * lookups.
 */
#include "sdk/core/pexa_config.h"

#include "sdk/core/pexa_codes.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::HasSubstr;
using ::testing::Optional;
using PexaConfigTest = Testing::EngineTest;

TEST_F(PexaConfigTest, TheAssetsValuesWinWhileItsSwitchWasOn) {
  PutResource("PexaConfigScriptable.json", R"({"channelId": "201", "isLandscape": false,
    "ChannelArgs": [{"key": "k", "value": "v"}],
    "miniGame": {"wxPay": {"ENV": "RELEASE"}, "taConfig": {"APP_ID": "ta"}}})");
  PexaConfigManager& manager = PexaConfigManager::Instance();
  // A static value that differs from the asset's shows which source answered: "201" can come from
  // the JSON alone.
  PexaConfig::channelId = "7";
  EXPECT_EQ(manager.GetChannelId(), "201");
  EXPECT_FALSE(manager.IsLandscape());
  EXPECT_FALSE(manager.IsInHouse());

  PexaConfigScriptable& asset = manager.GetConfig();
  ASSERT_EQ(asset.ChannelArgs.size(), 1U);
  EXPECT_EQ(asset.ChannelArgs[0]->value, "v");
  EXPECT_EQ(asset.miniGame.wxPay.ENV, WxEnvType::RELEASE);
  EXPECT_EQ(asset.miniGame.taConfig.APP_ID, "ta");
  // The JSON gives taConfig just an APP_ID, so this true is the field's own default. A key that is
  // absent leaves its field as it was.
  EXPECT_TRUE(asset.miniGame.taConfig.AUTO_TRACK_APP_SHOW);

  // Changing the switch now does not matter; the values are read each time.
  asset.isEnableScriptableObject = false;
  // The asset is a reference to the manager's own object, so a write here shows in the next getter
  // call.
  asset.domain = "http://127.0.0.1:1";
  EXPECT_EQ(manager.GetDomain(), "http://127.0.0.1:1");
}

TEST_F(PexaConfigTest, AnAssetWithItsSwitchOffLeavesTheStaticDefaults) {
  PutResource("PexaConfigScriptable.json", R"({"isEnableScriptableObject": false,
    "channelId": "201"})");
  PexaConfig::channelId = "7";
  EXPECT_EQ(PexaConfigManager::Instance().GetChannelId(), "7");
  // IsLandscape is true by default, and the switched-off asset does not disturb it.
  EXPECT_TRUE(PexaConfigManager::Instance().IsLandscape());
}

TEST_F(PexaConfigTest, WithoutAnAssetTheManagerMakesOneFromTheDefaults) {
  PexaConfig::channelId = "42";
  PexaConfigManager& manager = PexaConfigManager::Instance();
  EXPECT_TRUE(manager.GetConfig().isEnableScriptableObject);
  EXPECT_EQ(manager.GetChannelId(), "42");
  // The asset copied "42" when it was made, so a later change of the static field no longer
  // reaches the getter.
  PexaConfig::channelId = "43";
  EXPECT_EQ(manager.GetChannelId(), "42");
  // Several reads leave one message, so the search for the resource is not repeated on each call.
  EXPECT_EQ(host.Logged("PexaConfigScriptable is not among the resources"), 1);
}

TEST_F(PexaConfigTest, AnUnreadableAssetIsLoggedAndTheDefaultsServe) {
  PutResource("PexaConfigScriptable.json", R"({"isLandscape": "sideways"})");
  EXPECT_TRUE(PexaConfigManager::Instance().IsLandscape());
  // The text "sideways" is no boolean. The failure is logged once, naming the field, and does not
  // reach the caller.
  ASSERT_EQ(host.Errors().size(), 1U);
  EXPECT_THAT(host.Errors()[0], HasSubstr("isLandscape"));
}

TEST_F(PexaConfigTest, CodesAreCheckedExactlyOrIgnoringCase) {
  EXPECT_TRUE(PexaLangCode::IsValid("ZH-CN", false));
  EXPECT_FALSE(PexaLangCode::IsValid("ZH-CN", true));
  EXPECT_TRUE(PexaLangCode::IsValid("zh-CN", true));
  EXPECT_FALSE(PexaLangCode::IsValid(std::nullopt, false));
  // Ignoring case does not loosen the match otherwise: "zh" is the start of several codes but is
  // not itself a code.
  EXPECT_FALSE(PexaLangCode::IsValid("zh", false));
  EXPECT_THAT(PexaLangCode::Canonical("EN"), Optional(std::string_view("en")));
  EXPECT_TRUE(PexaCurrencyCode::IsValid("usd", false));
  EXPECT_FALSE(PexaCurrencyCode::IsValid("usd", true));

  const auto languages = PexaLangCode::GetLangCodeMap();
  EXPECT_EQ(languages.size(), 16U);
  EXPECT_EQ(languages.at(PexaLangEnum::zh_HK), "zh-HK");
  EXPECT_EQ(languages.at(PexaLangEnum::zh_MO), "zh-MO");
  EXPECT_EQ(static_cast<int32_t>(PexaLangEnum::zh_HK), 104);
  const auto currencies = PexaCurrencyCode::GetCurrencyCodeMap();
  EXPECT_EQ(currencies.size(), 10U);
  EXPECT_EQ(currencies.at(PexaCurrencyEnum::IDR), "IDR");
}

TEST_F(PexaConfigTest, TheSystemLanguageMapsToTheLanguagesTheSdkSpeaks) {
  // A region is dropped for languages such as "de-DE", which gives "de". Chinese splits in two:
  // TW, HK and Hant give "zh-TW", CN and Hans give "zh-CN". An underscore works like a hyphen, and
  // unsupported or empty languages end at "zh-CN".
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"en-GB", "en"},         {"fr", "fr"},       {"de-DE", "de"},    {"ja", "ja"},
      {"ko-KR", "ko"},         {"ru", "ru"},       {"vi-VN", "vi"},    {"zh-TW", "zh-TW"},
      {"zh-Hant-HK", "zh-TW"}, {"zh_HK", "zh-TW"}, {"zh-CN", "zh-CN"}, {"zh-Hans", "zh-CN"},
      {"es-ES", "zh-CN"},      {"id", "zh-CN"},    {"", "zh-CN"}};
  for (const auto& [device, code] : cases) {
    host.info.language = device;
    EXPECT_EQ(PexaLangCode::GetSystemLanguage(), code) << device;
  }
}

}  // namespace
}  // namespace Pexa::PexaSpace
