// The launch configurations: five records that the game's launcher hands to the start-up, each
// under the name of its class. The start-up changes them in place (launch options, the SDK's
// launch data, the debug panel), so every later reader sees the changed values for the rest of
// the process. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/enum.hpp>

#include "base/describe.h"
#include "base/json.h"

namespace Pexa::App {

// The class mark of a launch configuration: the name the asset editor shows, and its key.
struct LaunchConfigAttribute {
  std::string DisplayName;
  std::string Key;
};

// The base of every launch configuration. `Key` is the name of the asset it was read from.
struct LaunchConfig : Described {
  static void Describe(ClassBuilder<LaunchConfig>& type);

  std::string Key;
};

// A field's help text in the asset editor.
struct HelpText {
  std::string text;
};

struct DebugConfig : LaunchConfig {
  static void Describe(ClassBuilder<DebugConfig>& type);

  bool uiEnable = false;
  bool guideEnable = false;
  bool tiShenEnable = false;
};

enum class LoadType : int32_t { Resource = 0, AssetBundle = 1 };
BOOST_DESCRIBE_ENUM(LoadType, Resource, AssetBundle)

struct ResConfig : LaunchConfig {
  static void Describe(ClassBuilder<ResConfig>& type);

  LoadType type = LoadType::Resource;
  uint64_t assetBundleOffset = 0;
  bool logEnable = false;
};

// The analytics part of the SDK configuration.
struct TaConfig : Described {
  static void Describe(ClassBuilder<TaConfig>& type);

  std::string appId;
  std::string url;
  bool enableLog = false;
  bool appShow = true;
  bool appHide = true;
};

struct SDKConfig : LaunchConfig {
  static void Describe(ClassBuilder<SDKConfig>& type);

  // Copies the SDK part into the SDK's settings asset; logEnable and gameVersion stay here.
  void SetToPexaSdk() const;

  std::string domain;
  std::string roleDomain;
  std::string channelId;
  bool isLandscape = false;
  bool inHouse = false;
  bool logEnable = false;
  std::string gameVersion;
  std::string wxAppID;
  TaConfig taConfig;
};

struct WebRequestConfig : LaunchConfig {
  static void Describe(ClassBuilder<WebRequestConfig>& type);

  // "[WebRequestConfigration] url = ..., version = ..., abFolderName = ...".
  std::string ToString() const;

  bool enable = false;
  std::string url;
  std::string version;
  std::string abFolderName;
  bool logEnable = false;
};

struct WechatConfig : LaunchConfig {
  static void Describe(ClassBuilder<WechatConfig>& type);

  bool ssl = false;
  std::string adUnitId;
  bool logEnable = false;
};

// Copies the SDK configuration into the SDK's build settings, for a start that does not go
// through SDKConfig::SetToPexaSdk. Main thread.
namespace PexaSDKHelper {
// domain, roleDomain, channelId, isLandscape, inHouse and gameVersion.
void SetConfigBeforeInitSDK(const SDKConfig& config);
// channelId alone.
void SetConfigAfterInitSDK(const SDKConfig& config);
}  // namespace PexaSDKHelper

namespace ConfigrationObjectUtils {
// Sets the described object's fields, own or inherited, static ones included, from texts by field
// name; a name that it lacks is passed over. A text is converted to the field's type: a number or
// a character parsed, an enumeration by name, and a bool true for exactly "true", "True", "TRUE"
// or "1". Throws FormatError for a text that does not parse, and ArgumentError for a field of any
// other type; the fields before it keep their new values.
void SetFieldValue(Described& object, const std::map<std::string, std::string>& values);
}  // namespace ConfigrationObjectUtils

// Describes the five classes, so that lookups by class name find them.
void RegisterLaunchConfigs();

// An ordered group of launch configurations. Two lookup maps are built by the first lookup of any
// kind and never again, so a config added to `confs` later is found by none.
class LaunchConfigGroup {
 public:
  // By asset name, or null. The first lookup throws ArgumentError when two assets share a name.
  std::shared_ptr<LaunchConfig> GetConfigration(std::string_view key);
  bool ContainsConfigration(std::string_view key) { return GetConfigration(key) != nullptr; }

  // The first config of class T, by its simple class name; null when there is none.
  template <class T>
  std::shared_ptr<T> GetConfigration() {
    Build();
    const auto found = configrationTypeMap.find(TypeOf<T>().name);
    return found == configrationTypeMap.end() ? nullptr
                                              : std::dynamic_pointer_cast<T>(found->second);
  }

  // By asset name, null when absent or not a T.
  template <class T>
  std::shared_ptr<T> GetConfigration(std::string_view key) {
    return std::dynamic_pointer_cast<T>(GetConfigration(key));
  }

  // The configuration of class T, never null, or ArgumentError naming the class.
  template <class T>
  std::shared_ptr<T> Require() {
    if (std::shared_ptr<T> found = GetConfigration<T>()) return found;
    throw ArgumentError("the launch configuration {} is missing", TypeOf<T>().name);
  }

  // A group from a JSON object whose keys are class names of launch configurations and whose
  // values give their fields by name; a class that the object lacks gets its defaults, so the
  // group always holds the five. Throws ArgumentError for a key that names no launch
  // configuration, FormatError for a value that does not fit its field.
  static LaunchConfigGroup FromJson(const Json& object);

  std::vector<std::shared_ptr<LaunchConfig>> confs;

 private:
  void Build();

  bool init = false;
  std::map<std::string, std::shared_ptr<LaunchConfig>, std::less<>> configrationMap;
  std::map<std::string, std::shared_ptr<LaunchConfig>, std::less<>> configrationTypeMap;
};

}  // namespace Pexa::App
