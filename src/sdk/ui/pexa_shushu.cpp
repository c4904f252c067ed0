/*
 * Holds the analytics settings in a component that a template can preset and SetParams can
 * overwrite; Settings reads back the first instance.
 */
#include "sdk/ui/pexa_shushu.h"

#include "engine/view_template.h"

namespace Pexa::PexaSpace {

AnalyticsSettings AnalyticsConfig::Settings() const {
  AnalyticsSettings settings{.enableLog = enableLog};
  if (!instances.empty()) {
    settings.appId = instances.front().appId;
    settings.serverUrl = instances.front().serverUrl;
  }
  return settings;
}

void AnalyticsConfig::Load(const Json& properties) {
  Engine::ReadProperty(properties, "enableLog", enableLog);
  for (const Json& instance : Member(properties, "instances")) {
    // Appends, so instances already present stay in front.
    instances.push_back({TextOf(Member(instance, "appId")), TextOf(Member(instance, "serverUrl"))});
  }
}

void PexaShushu::RegisterComponents() {
  Engine::RegisterComponent<AnalyticsConfig>("AnalyticsConfig");
}

AnalyticsConfig& PexaShushu::Config() {
  // A template without the component gets an empty one.
  if (AnalyticsConfig* config = Owner().Get<AnalyticsConfig>()) return *config;
  return Owner().Add<AnalyticsConfig>();
}

void PexaShushu::SetParams(std::string_view appId, std::string_view serverUrl, bool enableLog) {
  AnalyticsConfig& config = Config();
  config.enableLog = enableLog;
  if (config.instances.empty()) config.instances.emplace_back();
  // Only the first entry changes: {A, B} with new values C becomes {C, B}, and Settings returns C.
  config.instances.front() = {std::string(appId), std::string(serverUrl)};
}

}  // namespace Pexa::PexaSpace
