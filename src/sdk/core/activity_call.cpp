/*
 * Turns exceptions from work on the Android activity into console messages and empty results. Both
 * CallActivity forms run through the try block of the callable form, and AskActivity then checks
 * the answer's type with ReportOtherType, so a caller tests only for none.
 */
#include "sdk/core/activity_call.h"

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "engine/console.h"

namespace Pexa::PexaSpace {

Engine::JavaObject TakeActivity() {
  try {
    return Engine::CurrentActivity();
  } catch (const std::exception& error) {
    Engine::Console::Warning(fmt::format("the game's activity is unavailable: {}", error.what()));
    return nullptr;
  }
}

std::optional<Engine::JavaValue> CallActivity(
    const Engine::JavaObject& activity, std::string_view method,
    const std::function<Engine::JavaArguments()>& arguments) {
  try {
    return Engine::Java().Call(activity, method, arguments());
  } catch (const std::exception& error) {
    Engine::Console::Error(fmt::format("{} failed: {}", method, error.what()));
    return std::nullopt;
  }
}

std::optional<Engine::JavaValue> CallActivity(const Engine::JavaObject& activity,
                                              std::string_view method,
                                              Engine::JavaArguments arguments) {
  // Capturing by reference is enough, since the guarded form invokes the lambda once, before this
  // function returns.
  return CallActivity(activity, method, [&] { return std::move(arguments); });
}

bool ReportOtherType(std::string_view method, bool isOtherType) {
  if (isOtherType) Engine::Console::Error(fmt::format("{} answered with another type", method));
  return isOtherType;
}

}  // namespace Pexa::PexaSpace
