// The engine's console. Lines go to the host, or to standard error while no Runtime exists, with
// their secrets hidden (base/secret_mask.h). Any thread.
#pragma once

#include <exception>
#include <string_view>
#include <utility>

#include "engine/host.h"

namespace Pexa::Engine {

namespace Console {

void Write(ConsoleLevel level, std::string_view line);

inline void Log(std::string_view line) { Write(ConsoleLevel::Plain, line); }
inline void Warning(std::string_view line) { Write(ConsoleLevel::Warning, line); }
inline void Error(std::string_view line) { Write(ConsoleLevel::Error, line); }

// For hosts that have no console of their own.
void WriteToStandardError(ConsoleLevel level, std::string_view line);

}  // namespace Console

// Runs an action at a boundary that no exception may cross, such as a frame or a thread's entry.
// What it throws is written to the console. Returns whether the action completed.
template <class Function>
bool LogErrors(Function&& action) {
  try {
    std::forward<Function>(action)();
    return true;
  } catch (const std::exception& error) {
    Console::Error(error.what());
  } catch (...) {
    Console::Error("an unknown exception was thrown");
  }
  return false;
}

}  // namespace Pexa::Engine
