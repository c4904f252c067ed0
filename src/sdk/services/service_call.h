// The one way the service handlers speak to the SDK's web services: a signed form POST whose
// answer is unwrapped from its envelope, the readers of the answers' members, and the token that
// ties a handler's callbacks to its life.
//
// Main thread. The callbacks run on it, in a later frame, or at once for an address that is blank
// or cannot be signed.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "base/json.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/foundation/pexa_network_bean.h"

namespace Pexa::PexaSpace {

// Held by an object whose callbacks may outlive it: a callback bound through it does nothing once
// the object is gone.
class LifeToken {
 public:
  template <class Function>
  auto Bind(Function function) const {
    return [alive = std::weak_ptr<const bool>(alive_),
            function = std::move(function)](const auto&... arguments) {
      if (alive.lock()) function(arguments...);
    };
  }
  std::weak_ptr<const bool> Watch() const { return alive_; }

 private:
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

struct ServiceCall {
  std::string url;
  Json params = Json::object();  // the common parameters and "f_sign" are added
  bool showLoading = false;
  // The unwrapped answer and its whole text, whatever its status.
  std::function<void(const PexaNetworkBean& bean, const std::string& text)> onAnswer;
  // A failed transfer, an HTTP status of 400 or more, a time-out, or a request that could not be
  // made.
  std::function<void(const std::string& error)> onError;
  // What onAnswer threw: an answer that the handler cannot use. Without it the error is logged.
  std::function<void(const std::exception& error)> onBroken;
  // The object whose callbacks these are (LifeToken::Watch), required; none runs once it is gone.
  std::weak_ptr<const bool> owner;
};

// Posts the call. Exactly one of its three callbacks runs, once, unless the owner is gone; what
// onError or onBroken throws is logged and dropped.
void PostService(ServiceCall call);

// The data of a success answer. Throws FormatError when the answer carries no data object.
const Json& DataOf(const PexaNetworkBean& bean);

// The member under `key`; throws FormatError when it is missing or null.
const Json& Required(const Json& object, std::string_view key);

// A member read as a 32-bit integer, from a number or its text. Throws FormatError.
int32_t IntegerOf(const Json& object, std::string_view key);

}  // namespace Pexa::PexaSpace
