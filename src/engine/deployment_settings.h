// The secrets and addresses that differ from one game to the next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

  // The advertising units of the mini-game hosts that have them.
  std::string weChatAdUnitId;
  std::string alipayAdUnitId;

  // The eight addends of the game-server key schedule, which the game server must share.
  std::vector<int32_t> keyScheduleAddends = {
      0x243F6A88, static_cast<int32_t>(0x85A308D3), 0x13198A2E,
      0x03707344, static_cast<int32_t>(0xA4093822), 0x299F31D0,
      0x082EFA98, static_cast<int32_t>(0xEC4E6C89)};
  // The largest game-server frame, and the largest payload inflated from one, in bytes.
  int64_t maxFrameBytes = int64_t{64} << 20;
};

// The game fills this before it starts anything else; from then on any thread may read it.
DeploymentSettings& Settings();

}  // namespace Engine
}  // namespace Pexa
