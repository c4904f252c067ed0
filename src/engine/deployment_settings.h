// The secrets and addresses that differ from one game to the next.
#pragma once

#include <cstdint>
#include <string>

#include "base/type.h"

namespace Pexa {

template <class T>
class ClassBuilder;

namespace Engine {

// The field names are also the keys of a settings file; see AssignFromJson.
struct DeploymentSettings : Described {
  static void Describe(ClassBuilder<DeploymentSettings>& type);

  // Certificates to trust, in a PEM file; empty for the system's own.
  std::string caFile;

  // The phone-and-password account service.
  std::string accountUrl;
  // Eight ASCII letters that encrypt the remembered account. Without them none is remembered.
  std::string storageKey;
  // Signs the requests to the real-name service.
  std::string realNameSecret;

  // The Java class whose static field "currentActivity" holds the game's activity.
  std::string playerActivityClass;
};

// The game fills this before it starts anything else; from then on any thread may read it.
DeploymentSettings& Settings();

}  // namespace Engine
}  // namespace Pexa
