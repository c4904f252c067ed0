#include "app/launch_config.h"

#include "base/convert.h"
#include "base/error.h"
#include "base/text.h"
#include "sdk/core/pexa_config.h"

namespace Pexa::App {

namespace {

// The classes of launch configurations are looked up in a module of their own.
constexpr std::string_view kModule = "LaunchConfig";

template <class T>
void NameConfig(ClassBuilder<T>& type, std::string_view name, std::string display_name,
                std::string key) {
  type.Name(name).Module(kModule).template Base<LaunchConfig>();
  type.Mark(LaunchConfigAttribute{std::move(display_name), std::move(key)});
}

HelpText Help(std::string text) { return HelpText{std::move(text)}; }

}  // namespace

void LaunchConfig::Describe(ClassBuilder<LaunchConfig>& type) {
  type.Name("LaunchConfig").Module(kModule);
  type.Field("Key", &LaunchConfig::Key);
}

void DebugConfig::Describe(ClassBuilder<DebugConfig>& type) {
  NameConfig(type, "DebugConfig", "调试相关", "debug");
  type.Field("uiEnable", &DebugConfig::uiEnable, Help("调试参数设置窗口"));
  type.Field("guideEnable", &DebugConfig::guideEnable, Help("是否开启新手引导"));
  type.Field("tiShenEnable", &DebugConfig::tiShenEnable,
             Help("资源是否提审。资源提审状态，暂只用于IOS提审时是否开启热更"));
}

void ResConfig::Describe(ClassBuilder<ResConfig>& type) {
  NameConfig(type, "ResConfig", "资源加载", "res");
  type.Field("type", &ResConfig::type);
  type.Field("assetBundleOffset", &ResConfig::assetBundleOffset,
             Help("AssetBundle加密。0为不加密"));
  type.Field("logEnable", &ResConfig::logEnable, Help("是否显示资源加载日志"));
}

void TaConfig::Describe(ClassBuilder<TaConfig>& type) {
  type.Name("SDKConfig.TaConfig").Module(kModule);
  type.Field("appId", &TaConfig::appId);
  type.Field("url", &TaConfig::url);
  type.Field("enableLog", &TaConfig::enableLog);
  type.Field("appShow", &TaConfig::appShow, Help("APP显示时是否打点"));
  type.Field("appHide", &TaConfig::appHide, Help("APP隐藏时是否打点"));
}

void SDKConfig::Describe(ClassBuilder<SDKConfig>& type) {
  NameConfig(type, "SDKConfig", "pexa sdk", "pexa_sdk");
  type.Field("domain", &SDKConfig::domain, Help("挂接地址"));
  type.Field("roleDomain", &SDKConfig::roleDomain, Help("角色上报地址"));
  type.Field("channelId", &SDKConfig::channelId, Help("渠道ID"));
  type.Field("isLandscape", &SDKConfig::isLandscape, Help("是否横屏"));
  type.Field("inHouse", &SDKConfig::inHouse, Help("托管"));
  type.Field("logEnable", &SDKConfig::logEnable, Help("是否打开SDK内部日志"));
  type.Field("gameVersion", &SDKConfig::gameVersion, Help("游戏版本"));
  type.Field("wxAppID", &SDKConfig::wxAppID, Help("微信APPID"));
  type.Field("taConfig", &SDKConfig::taConfig, Help("打点配置"));
}

void SDKConfig::SetToPexaSdk() const {
  PexaSpace::PexaConfigScriptable& settings = PexaSpace::PexaConfigManager::Instance().GetConfig();
  settings.domain = domain;
  settings.channelId = channelId;
  settings.isLandscape = isLandscape;
  settings.inHouse = inHouse;
  settings.miniGame.role_domain = roleDomain;
  settings.miniGame.WX_APP_ID = wxAppID;
  settings.miniGame.taConfig.APP_ID = taConfig.appId;
  settings.miniGame.taConfig.SERVER_URL = taConfig.url;
  settings.miniGame.taConfig.ENABLE_LOG = taConfig.enableLog;
  settings.miniGame.taConfig.AUTO_TRACK_APP_HIDE = taConfig.appHide;
  settings.miniGame.taConfig.AUTO_TRACK_APP_SHOW = taConfig.appShow;
}

void WebRequestConfig::Describe(ClassBuilder<WebRequestConfig>& type) {
  NameConfig(type, "WebRequestConfig", "边玩边下", "WebRequest");
  type.Field("enable", &WebRequestConfig::enable);
  type.Field("url", &WebRequestConfig::url);
  type.Field("version", &WebRequestConfig::version);
  type.Field("abFolderName", &WebRequestConfig::abFolderName);
  type.Field("logEnable", &WebRequestConfig::logEnable);
}

std::string WebRequestConfig::ToString() const {
  return "[WebRequestConfigration] url = " + url + ", version = " + version +
         ", abFolderName = " + abFolderName;
}

void WechatConfig::Describe(ClassBuilder<WechatConfig>& type) {
  NameConfig(type, "WechatConfig", "微信", "wechat");
  type.Field("ssl", &WechatConfig::ssl);
  type.Field("adUnitId", &WechatConfig::adUnitId, Help("微信广告位id"));
  type.Field("logEnable", &WechatConfig::logEnable);
}

namespace PexaSDKHelper {

void SetConfigBeforeInitSDK(const SDKConfig& config) {
  PexaSpace::PexaConfig::domain = config.domain;
  PexaSpace::PexaConfig::role_domain = config.roleDomain;
  PexaSpace::PexaConfig::channelId = config.channelId;
  PexaSpace::PexaConfig::isLandscape = config.isLandscape;
  PexaSpace::PexaConfig::inHouse = config.inHouse;
  PexaSpace::PexaConfig::mini_game_version = config.gameVersion;
}

void SetConfigAfterInitSDK(const SDKConfig& config) {
  PexaSpace::PexaConfig::channelId = config.channelId;
}

}  // namespace PexaSDKHelper

namespace ConfigrationObjectUtils {

namespace {

bool IsTrueText(std::string_view text) {
  return text == "true" || text == "True" || text == "TRUE" || text == "1";
}

char16_t CharOf(std::string_view text) {
  const std::u16string units = ToUtf16(text);
  if (units.size() != 1) throw FormatError("\"{}\" is not one character", text);
  return units.front();
}

std::any FieldValue(const Type& type, std::string_view text) {
  using Kind = Type::Kind;
  switch (type.kind) {
    case Kind::Bool:
      return IsTrueText(text);
    case Kind::Char:
      return CharOf(text);
    case Kind::Int8:
    case Kind::UInt8:
    case Kind::Int16:
    case Kind::UInt16:
    case Kind::Int32:
    case Kind::UInt32:
    case Kind::Int64:
    case Kind::UInt64:
    case Kind::Float:
    case Kind::Double:
    case Kind::String:
    case Kind::Enum:
      return ValueFromText(type, text);
    default:
      throw ArgumentError(
          "不支持的字段类型{}，不建议支持，请上层程序员改为string类型后，自行解析！", type.name);
  }
}

}  // namespace

void SetFieldValue(Described& object, const std::map<std::string, std::string>& values) {
  const Type& type = ClassOf(object);
  for (const auto& [name, text] : values) {
    if (const Field* field = type.FindField(name))
      field->set(object, FieldValue(field->type(), text));
  }
}

}  // namespace ConfigrationObjectUtils

void RegisterLaunchConfigs() {
  RegisterTypes<DebugConfig, ResConfig, SDKConfig, WebRequestConfig, WechatConfig>();
}

std::shared_ptr<LaunchConfig> LaunchConfigGroup::GetConfigration(std::string_view key) {
  Build();
  const auto found = configrationMap.find(key);
  return found == configrationMap.end() ? nullptr : found->second;
}

void LaunchConfigGroup::Build() {
  if (init) return;
  init = true;
  RegisterLaunchConfigs();
  for (const std::shared_ptr<LaunchConfig>& config : confs) {
    if (!config) continue;
    if (!configrationMap.emplace(config->Key, config).second) {
      throw ArgumentError("two launch configurations are named {}", config->Key);
    }
    configrationTypeMap.emplace(ClassOf(*config).name, config);
  }
}

LaunchConfigGroup LaunchConfigGroup::FromJson(const Json& object) {
  RegisterLaunchConfigs();
  if (!object.is_object()) throw FormatError("the launch configurations must be a JSON object");
  LaunchConfigGroup group;
  const auto add = [&group](const Type& type, const Json& fields) {
    std::shared_ptr<Described> made = type.Create();
    auto config = std::dynamic_pointer_cast<LaunchConfig>(made);
    config->Key = type.name;
    AssignFromJson(type, *config, fields);
    group.confs.push_back(std::move(config));
  };
  for (const auto& [name, fields] : object.items()) {
    const Type* type = FindClassIn(kModule, name);
    if (!type || type == &TypeOf<LaunchConfig>() || !type->IsA(TypeOf<LaunchConfig>())) {
      throw ArgumentError("{} is no launch configuration", name);
    }
    add(*type, fields);
  }
  for (const Type* type : {&TypeOf<DebugConfig>(), &TypeOf<ResConfig>(), &TypeOf<SDKConfig>(),
                           &TypeOf<WebRequestConfig>(), &TypeOf<WechatConfig>()}) {
    if (!object.contains(type->name)) add(*type, Json::object());
  }
  return group;
}

}  // namespace Pexa::App
