/*
 * Loads the settings asset and serves four settings either from it or from the PexaConfig statics.
 * The Describe functions bind keys to fields, and LoadAsset uses the binding of
 * PexaConfigScriptable to fill a record that already holds the defaults. PexaConfigManager keeps
 * that record with a copy of its switch. The getters consult the copy, so a value changed through
 * GetConfig shows in the next answer, while a later change of the record's switch does not.
 */
#include "sdk/core/pexa_config.h"

#include <exception>

#include "base/convert.h"
#include "base/describe.h"
#include "engine/resources.h"
#include "sdk/foundation/log.h"

namespace Pexa::PexaSpace {
namespace {

PexaConfigScriptable LoadAsset() {
  PexaConfigScriptable asset;
  try {
    if (const std::optional<Json> fields =
            Engine::Resources().LoadJson(PexaConfigManager::kAssetPath)) {
      AssignFromJson(TypeOf<PexaConfigScriptable>(), asset, *fields);
      return asset;
    }
    Log::w("{} is not among the resources; the SDK uses its defaults",
           PexaConfigManager::kAssetPath);
  } catch (const std::exception& error) {
    Log::e("{} cannot be read, so the SDK uses its defaults: {}", PexaConfigManager::kAssetPath,
           error.what());
  }
  // A new record is returned because an error in the middle of AssignFromJson can leave asset with
  // some fields already overwritten.
  return PexaConfigScriptable();
}

}  // namespace

void ChannelArg::Describe(ClassBuilder<ChannelArg>& type) {
  type.Name("PexaSpace.ChannelArg");
  type.Field("key", &ChannelArg::key);
  type.Field("value", &ChannelArg::value);
}

void TA_CONFIG::Describe(ClassBuilder<TA_CONFIG>& type) {
  type.Name("PexaSpace.TA_CONFIG");
  type.Field("APP_ID", &TA_CONFIG::APP_ID);
  type.Field("SERVER_URL", &TA_CONFIG::SERVER_URL);
  type.Field("ENABLE_LOG", &TA_CONFIG::ENABLE_LOG);
  type.Field("AUTO_TRACK_APP_SHOW", &TA_CONFIG::AUTO_TRACK_APP_SHOW);
  type.Field("AUTO_TRACK_APP_HIDE", &TA_CONFIG::AUTO_TRACK_APP_HIDE);
}

void WxPay::Describe(ClassBuilder<WxPay>& type) {
  type.Name("PexaSpace.WxPay");
  type.Field("ENV", &WxPay::ENV);
  type.Field("IOS_PAY_APP_ID", &WxPay::IOS_PAY_APP_ID);
  type.Field("IOS_PAY_URL", &WxPay::IOS_PAY_URL);
  type.Field("WX_PAY_ZONE_ID", &WxPay::WX_PAY_ZONE_ID);
  type.Field("WX_PAY_OFFER_ID", &WxPay::WX_PAY_OFFER_ID);
}

void OREYUN::Describe(ClassBuilder<OREYUN>& type) {
  type.Name("PexaSpace.OREYUN");
  type.Field("OREYUN_ENABLED", &OREYUN::OREYUN_ENABLED);
  type.Field("OREYUN_APP_KEY", &OREYUN::OREYUN_APP_KEY);
}

void TXAD::Describe(ClassBuilder<TXAD>& type) {
  type.Name("PexaSpace.TXAD");
  type.Field("GDT_ENABLED", &TXAD::GDT_ENABLED);
  type.Field("GDT_URL", &TXAD::GDT_URL);
  type.Field("GDT_TOKEN", &TXAD::GDT_TOKEN);
  type.Field("ACTION_SET_ID", &TXAD::ACTION_SET_ID);
}

// These are copies of the statics, so a change made to PexaConfig afterwards does not reach this
// record.
MiniGame::MiniGame()
    : taConfig(PexaConfig::TA_CONFIG), Oreyun(PexaConfig::OREYUN), Txad(PexaConfig::TXAD) {}

void MiniGame::Describe(ClassBuilder<MiniGame>& type) {
  type.Name("PexaSpace.MiniGame");
  type.Field("WX_APP_ID", &MiniGame::WX_APP_ID);
  type.Field("role_domain", &MiniGame::role_domain);
  type.Field("wxPay", &MiniGame::wxPay);
  type.Field("taConfig", &MiniGame::taConfig);
  type.Field("Oreyun", &MiniGame::Oreyun);
  type.Field("Txad", &MiniGame::Txad);
}

// The switch is not set here and starts as true from its member initialiser. Without an asset the
// getters therefore still read this record, with the defaults as they stood when it was made.
PexaConfigScriptable::PexaConfigScriptable()
    : domain(PexaConfig::domain),
      channelId(PexaConfig::channelId),
      isLandscape(PexaConfig::isLandscape),
      inHouse(PexaConfig::inHouse) {}

// The strings are the keys of the asset, so a renamed one no longer matches the assets written
// with the old name.
void PexaConfigScriptable::Describe(ClassBuilder<PexaConfigScriptable>& type) {
  type.Name("PexaSpace.PexaConfigScriptable");
  type.Field("isEnableScriptableObject", &PexaConfigScriptable::isEnableScriptableObject);
  type.Field("domain", &PexaConfigScriptable::domain);
  type.Field("channelId", &PexaConfigScriptable::channelId);
  type.Field("isLandscape", &PexaConfigScriptable::isLandscape);
  type.Field("inHouse", &PexaConfigScriptable::inHouse);
  type.Field("ChannelArgs", &PexaConfigScriptable::ChannelArgs);
  type.Field("miniGame", &PexaConfigScriptable::miniGame);
}

// Members are initialised in the order of their declaration. ConfigScriptable must stay declared
// before isEnableScriptableObj, which is read from it.
PexaConfigManager::PexaConfigManager()
    : ConfigScriptable(LoadAsset()),
      isEnableScriptableObj(ConfigScriptable.isEnableScriptableObject) {}

PexaConfigManager& PexaConfigManager::Instance() {
  static Engine::PerRun<PexaConfigManager> manager;
  return *manager;
}

std::string PexaConfigManager::GetDomain() const {
  // With the switch off, the static is read at each call, so a change to PexaConfig shows at once;
  // the other getters do the same.
  return isEnableScriptableObj ? ConfigScriptable.domain : PexaConfig::domain;
}

std::string PexaConfigManager::GetChannelId() const {
  return isEnableScriptableObj ? ConfigScriptable.channelId : PexaConfig::channelId;
}

bool PexaConfigManager::IsLandscape() const {
  return isEnableScriptableObj ? ConfigScriptable.isLandscape : PexaConfig::isLandscape;
}

bool PexaConfigManager::IsInHouse() const {
  return isEnableScriptableObj ? ConfigScriptable.inHouse : PexaConfig::inHouse;
}

}  // namespace Pexa::PexaSpace
