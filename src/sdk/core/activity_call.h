// Calls on the game's Android activity, as the Android channel and the device tools make them.
// Nothing of Java reaches the caller as an error: a failed call is written to the console and
// gives none. Main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/java.h"

namespace Pexa::PexaSpace {

// A text argument of a Java call.
inline Engine::JavaString JavaText(std::string_view text) { return std::string(text); }

// The player activity; a null object, after a console warning, when it cannot be taken.
Engine::JavaObject TakeActivity();

// Calls a method of the activity with the arguments that `arguments` makes, inside the guard, so
// that a failure to make them counts as a failed call too. A failure, the lack of an activity
// included, is written to the console as an error and gives none.
std::optional<Engine::JavaValue> CallActivity(
    const Engine::JavaObject& activity, std::string_view method,
    const std::function<Engine::JavaArguments()>& arguments);
std::optional<Engine::JavaValue> CallActivity(const Engine::JavaObject& activity,
                                              std::string_view method,
                                              Engine::JavaArguments arguments = {});

// The answer of a call as a T; none when the call failed or, after a console error, when the
// answer is of another type.
template <class T>
std::optional<T> AskActivity(const Engine::JavaObject& activity, std::string_view method,
                             Engine::JavaArguments arguments = {});

// Whether an answer is of another type than T; none stands for a failed call. Writes the console
// error of AskActivity.
bool ReportOtherType(std::string_view method, bool isOtherType);

template <class T>
std::optional<T> AskActivity(const Engine::JavaObject& activity, std::string_view method,
                             Engine::JavaArguments arguments) {
  std::optional<Engine::JavaValue> answer = CallActivity(activity, method, std::move(arguments));
  if (!answer) return std::nullopt;
  T* value = std::get_if<T>(&*answer);
  if (ReportOtherType(method, value == nullptr)) return std::nullopt;
  return std::move(*value);
}

}  // namespace Pexa::PexaSpace
