/*
 * Masks each line in Write, then hands it to the host or, with no Runtime, to standard error.
 * WriteToStandardError prints what it is given and does no masking itself.
 */
#include "engine/console.h"

#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "base/secret_mask.h"
#include "engine/runtime.h"

namespace Pexa::Engine::Console {

void Write(ConsoleLevel level, std::string_view line) {
  const std::string masked = MaskSecrets(line);
  if (IsRunning()) {
    GetHost().WriteConsole(level, masked);
  } else {
    WriteToStandardError(level, masked);
  }
}

void WriteToStandardError(ConsoleLevel level, std::string_view line) {
  // The warning "Low" becomes "warning: Low" plus a line feed; a line that already ends in one
  // gets no second.
  const std::string_view prefix = level == ConsoleLevel::Error     ? "error: "
                                  : level == ConsoleLevel::Warning ? "warning: "
                                                                   : "";
  // One write, so that lines from different threads do not mix.
  const std::string text = fmt::format("{}{}{}", prefix, line, line.ends_with('\n') ? "" : "\n");
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace Pexa::Engine::Console
