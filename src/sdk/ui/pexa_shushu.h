// The analytics configuration object, made from the template "PexaSDK/Prefabs/PexaShushu", which
// carries the client's configuration component. A game may ship its own template to preset the
// values. Made once and kept for the process. Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene_object.h"
#include "sdk/foundation/pexa_ui.h"
#include "sdk/ui/analytics_client.h"

namespace Pexa::PexaSpace {

// The client's settings as a template holds them: the log switch and one or more instances, each
// an app id with its server address. Registered as "AnalyticsConfig".
class AnalyticsConfig : public Engine::Component {
 public:
  struct Instance {
    std::string appId;
    std::string serverUrl;
  };

  // The first instance's values; empty ones where there is no instance.
  AnalyticsSettings Settings() const;

  bool enableLog = false;
  std::vector<Instance> instances;

 protected:
  void Load(const Json& properties) override;
};

class PexaShushu : public PexaSingleUI<PexaShushu> {
 public:
  static constexpr PexaResTypeAttr ResType{PexaResType::Template};
  static constexpr PexaResPathAttr ResPath{"PexaSDK/Prefabs/PexaShushu"};

  // Lets templates carry the configuration component. Before the first Instance.
  static void RegisterComponents();

  void Init() {}

  // Sets the log switch and the first instance, which is made when there is none.
  void SetParams(std::string_view appId, std::string_view serverUrl, bool enableLog);

  AnalyticsConfig& Config();
};

}  // namespace Pexa::PexaSpace
