// The SDK's build settings: static defaults, and the settings asset "PexaConfigScriptable" that a
// game may package, read through PexaConfigManager. The start-up copies the launch
// configuration's SDK values into the loaded asset before the SDK is initialised. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/describe/enum.hpp>

#include "base/type.h"
#include "engine/run_state.h"

namespace Pexa {

template <class T>
class ClassBuilder;

namespace PexaSpace {

// A named argument of the channel.
struct ChannelArg : Described {
  static void Describe(ClassBuilder<ChannelArg>& type);

  std::string key;
  std::string value;
};
using ChannelArgList = std::vector<std::shared_ptr<const ChannelArg>>;

BOOST_DEFINE_ENUM_CLASS(WxEnvType, RELEASE, DEBUG)

// The settings of mini-game builds. A native build reads none of them.
struct TA_CONFIG : Described {
  static void Describe(ClassBuilder<TA_CONFIG>& type);

  std::string APP_ID;
  std::string SERVER_URL;
  bool ENABLE_LOG = false;
  bool AUTO_TRACK_APP_SHOW = true;
  bool AUTO_TRACK_APP_HIDE = true;
};

struct WxPay : Described {
  static void Describe(ClassBuilder<WxPay>& type);

  WxEnvType ENV = WxEnvType::DEBUG;
  std::string IOS_PAY_APP_ID;
  std::string IOS_PAY_URL;
  std::string WX_PAY_ZONE_ID;
  std::string WX_PAY_OFFER_ID;
};

struct OREYUN : Described {
  static void Describe(ClassBuilder<OREYUN>& type);

  bool OREYUN_ENABLED = false;
  std::string OREYUN_APP_KEY;
};

struct TXAD : Described {
  static void Describe(ClassBuilder<TXAD>& type);

  bool GDT_ENABLED = false;
  // The base address of the ad platform's marketing interface, ending in "/v1.3/". A setting.
  std::string GDT_URL;
  std::string GDT_TOKEN;
  int32_t ACTION_SET_ID = 0;
};

// The build's defaults. The game sets the addresses; no address has a value here.
namespace PexaConfig {

inline std::string domain;  // the SDK server's address
inline std::string channelId = "1";
inline bool isLandscape = true;
inline bool inHouse = false;
inline std::string WX_APP_ID;
inline std::string role_domain;
inline std::string mini_game_version = "1.0.0";
inline ChannelArgList channel_args;

inline PexaSpace::TA_CONFIG TA_CONFIG;
inline WxPay WX;
inline PexaSpace::OREYUN OREYUN;
inline PexaSpace::TXAD TXAD;

inline const Engine::RestoredAtEnd kept_defaults{
    domain,       channelId, isLandscape, inHouse, WX_APP_ID, role_domain, mini_game_version,
    channel_args, TA_CONFIG, WX,          OREYUN,  TXAD};

}  // namespace PexaConfig

struct MiniGame : Described {
  static void Describe(ClassBuilder<MiniGame>& type);

  // The defaults of the static groups at the time the record is made.
  MiniGame();

  std::string WX_APP_ID;
  std::string role_domain;
  WxPay wxPay;
  TA_CONFIG taConfig;
  OREYUN Oreyun;
  TXAD Txad;
};

// The settings asset. Its JSON form has the field names as keys; keys that it lacks keep the
// defaults, which a new record copies from PexaConfig.
struct PexaConfigScriptable : Described {
  static void Describe(ClassBuilder<PexaConfigScriptable>& type);

  PexaConfigScriptable();

  bool isEnableScriptableObject = true;  // whether the values below are used at all
  std::string domain;
  std::string channelId;
  bool isLandscape = true;
  bool inHouse = false;
  ChannelArgList ChannelArgs;
  PexaSpace::MiniGame miniGame;
};

class PexaConfigManager {
 public:
  static constexpr std::string_view kAssetPath = "PexaConfigScriptable";

  // Made on first use from the asset in the game's resources, or, when there is none or it cannot
  // be read, from the defaults; the latter is logged. The asset's switch is read once, now.
  static PexaConfigManager& Instance();

  PexaConfigScriptable& GetConfig() { return ConfigScriptable; }

  // The asset's value while its switch was on when the manager was made, else PexaConfig's.
  std::string GetDomain() const;
  std::string GetChannelId() const;
  bool IsLandscape() const;
  bool IsInHouse() const;

 private:
  friend class Engine::PerRun<PexaConfigManager>;
  PexaConfigManager();

  PexaConfigScriptable ConfigScriptable;
  bool isEnableScriptableObj;
};

}  // namespace PexaSpace
}  // namespace Pexa
