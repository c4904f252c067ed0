#include "sdk/ui/tool_sdk.h"

#include "sdk/core/pexa_utils_sdk.h"
#include "sdk/ui/tools_android.h"
#include "sdk/ui/tools_default.h"

namespace Pexa::PexaSpace {

ToolSDK& ToolSDK::GetInstance() {
  static ToolSDK instance;
  return instance;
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

}  // namespace Pexa::PexaSpace
