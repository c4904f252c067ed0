/*
 * Posts a handler's request and brings the answer back as a parsed envelope, with one shared copy
 * of the call kept alive by both network callbacks. The readers below throw FormatError on
 * unusable members; thrown inside onAnswer, it ends in onBroken or the log.
 */
#include "sdk/services/service_call.h"

#include <memory>
#include <utility>

#include "base/error.h"
#include "base/numbers.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"

namespace Pexa::PexaSpace {
namespace {

// Runs a failure callback; a second failure inside it must not escape into the frame.
template <class Callback, class Argument>
void RunGuarded(const Callback& callback, const Argument& argument) {
  try {
    if (callback) callback(argument);
  } catch (const std::exception& error) {
    Log::e("service callback failed: {}", error.what());
  }
}

}  // namespace

void PostService(ServiceCall call) {
  auto shared = std::make_shared<ServiceCall>(std::move(call));
  Json params = std::move(shared->params);
  const std::string url = shared->url;
  PexaNetwork::Instance().DoPost(
      url, params,
      [shared](const std::string& text) {
        if (shared->owner.expired()) return;
        // The envelope's parsing lies inside the try too, so a text that is no envelope takes the
        // same way as an exception from onAnswer.
        try {
          shared->onAnswer(PexaNetworkBean::Parse(text), text);
        } catch (const std::exception& error) {
          if (!shared->onBroken) return Log::e("service answer unusable: {}", error.what());
          RunGuarded(shared->onBroken, error);
        }
      },
      [shared](const std::string& error) {
        if (!shared->owner.expired()) RunGuarded(shared->onError, error);
      },
      shared->showLoading, true);
}

const Json& Required(const Json& object, std::string_view key) {
  const Json& member = Member(object, key);
  if (member.is_null()) throw FormatError("the answer lacks \"{}\"", key);
  return member;
}

int32_t IntegerOf(const Json& object, std::string_view key) {
  // Both 7 and "7" give 7, while 3000000000 throws, being above 2147483647.
  if (const std::optional<int32_t> value = NumberOf<int32_t>(Required(object, key))) return *value;
  throw FormatError("\"{}\" is no 32-bit integer", key);
}

// The result refers into the bean, so it must not be used after the bean is gone.
const Json& DataOf(const PexaNetworkBean& bean) {
  if (!bean.Data) throw FormatError("the answer carries no data object");
  return *bean.Data;
}

}  // namespace Pexa::PexaSpace
