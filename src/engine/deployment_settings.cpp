/*
 * Ties each settings key to its member and owns the one instance that the program shares.
 */
#include "engine/deployment_settings.h"

#include "base/describe.h"

namespace Pexa::Engine {

void DeploymentSettings::Describe(ClassBuilder<DeploymentSettings>& type) {
  type.Field("caFile", &DeploymentSettings::caFile);

  type.Field("accountUrl", &DeploymentSettings::accountUrl);
  type.Field("storageKey", &DeploymentSettings::storageKey);
  type.Field("realNameSecret", &DeploymentSettings::realNameSecret);

  type.Field("playerActivityClass", &DeploymentSettings::playerActivityClass);

  type.Field("weChatAdUnitId", &DeploymentSettings::weChatAdUnitId);
  type.Field("alipayAdUnitId", &DeploymentSettings::alipayAdUnitId);

  type.Field("keyScheduleAddends", &DeploymentSettings::keyScheduleAddends);
  type.Field("maxFrameBytes", &DeploymentSettings::maxFrameBytes);
}

// Built with its defaults on the first call, which C++ makes thread-safe. Later writes through the
// reference have no lock, so they must precede any concurrent reader.
DeploymentSettings& Settings() {
  static DeploymentSettings settings;
  return settings;
}

}  // namespace Pexa::Engine
