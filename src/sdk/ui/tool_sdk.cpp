#include "sdk/ui/tool_sdk.h"

#include "sdk/core/pexa_utils_sdk.h"
#include "sdk/ui/shu_shu_sdk.h"
#include "sdk/ui/tools_android.h"
#include "sdk/ui/tools_default.h"

namespace Pexa::PexaSpace {

ToolSDK& ToolSDK::GetInstance() {
  static Engine::PerRun<ToolSDK> instance;
  return *instance;
}

ToolSDK::ToolSDK() { Init(); }

void ToolSDK::Init() {
  if (PexaUtils::HasNative()) {
    toolSDK = std::make_unique<ToolsAndroid>();
  } else {
    toolSDK = std::make_unique<ToolsDefault>();
  }
}

void ToolSDK::StartRecord(std::string_view serverHost, VoiceQuality quality, int32_t duration) {
  const std::string_view text = quality == VoiceQuality::Low      ? "1"
                                : quality == VoiceQuality::Middle ? "2"
                                                                  : "3";
  toolSDK->StartRecord(serverHost, text, duration);
}

void ToolSDK::SetShushuConfig(std::string_view appId, std::string_view serverUrl, bool enableLog,
                              int32_t events) {
  ShuShuSDK::GetInstance().SetShushuConfig(appId, serverUrl, enableLog, events);
}

void ToolSDK::GameStepInfo(std::string_view step, Json dict) {
  ShuShuSDK::GetInstance().StepTrack(step, std::move(dict));
}

void ToolSDK::ShushuDataSetID(std::string_view id) { ShuShuSDK::GetInstance().SetAccountID(id); }

std::string ToolSDK::ShushuDataGetDistinctId() { return ShuShuSDK::GetInstance().GetAccountID(); }

void ToolSDK::ShushuData_track(std::string_view eventName, Json properties) {
  ShuShuSDK::GetInstance().Track(eventName, std::move(properties));
}

void ToolSDK::ShushuDataFlush() { ShuShuSDK::GetInstance().Flush(); }

void ToolSDK::ShushuData_user(Json properties) {
  ShuShuSDK::GetInstance().UserSet(std::move(properties));
}

void ToolSDK::ShushuData_SuperProperties(const Json& properties) {
  ShuShuSDK::GetInstance().ShushuData_SuperProperties(properties);
}

void ToolSDK::SdkTrack(std::string_view step) {
  ShuShuSDK::GetInstance().Track("sdk_step", Json{{"step", step}});
}

}  // namespace Pexa::PexaSpace
