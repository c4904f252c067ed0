// The account module's requests: plain GETs, with no extra header and a 10-second limit, on a
// component of their own that lives for the process. Main thread; the callbacks run there in a
// later frame.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene_object.h"
#include "engine/task.h"

namespace Pexa::QVSDKSpace {

namespace QVNetUtils {

using OnNetSuccess = std::function<void(const std::string& body)>;
using OnNetError = std::function<void(const std::string& error)>;

inline constexpr double kTimeout = 10;

// GETs the address as it stands. The body of an answer below status 400 goes to onNetSuccess; a
// failed transfer, the time-out and a status of 400 or more go to onNetError with the error text,
// as does an error while starting. Logs the address without its query, which can hold the
// password hash.
void doGET(std::string_view url, OnNetSuccess onNetSuccess, OnNetError onNetError);

}  // namespace QVNetUtils

// The component on "(qvsdk_net_utils)" that carries the requests' tasks.
class QVNetComponent final : public Engine::Component {
 public:
  static constexpr std::string_view kObjectName = "(qvsdk_net_utils)";

  // Made on first use, on an object that survives scene loads.
  static QVNetComponent& Instance();

  Engine::Task Get(std::string url, QVNetUtils::OnNetSuccess onNetSuccess,
                   QVNetUtils::OnNetError onNetError);
};

}  // namespace Pexa::QVSDKSpace
