#include "core/log_text.h"

#include <cstdint>
#include <typeinfo>

#include "base/text.h"
#include "base/type.h"

// The call sites come from the compiler's libbacktrace, through one state that every thread
// shares. Boost.Stacktrace reads them through the same library, but keeps a state per thread that
// is never freed: each thread that logs would read the debug information anew and hold it, about
// 30 MB and 100 ms for a test program.
#ifdef PEXA_BACKTRACE_HEADER
#include PEXA_BACKTRACE_HEADER
#endif

namespace Pexa::QuolvanCore::LogText {

namespace {

constexpr std::string_view kLoggerMethods = "HandleMessage,Debug,Info,Warning,Error,";

bool Opens(char c) { return c == '<' || c == '(' || c == '{' || c == '['; }
bool Closes(char c) { return c == '>' || c == ')' || c == '}' || c == ']'; }

// The index of the last `wanted` outside brackets, or npos.
size_t LastOutsideBrackets(std::string_view name, std::string_view wanted) {
  int depth = 0;
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    if (depth == 0 && name.substr(i).starts_with(wanted)) found = i;
    if (Opens(name[i])) ++depth;
    if (Closes(name[i])) --depth;
  }
  return found;
}

// Splits "void Pexa::Foo<int>::Bar<char>(int) const" into "Pexa::Foo<int>" and "Bar".
std::pair<std::string_view, std::string_view> TypeAndMethod(std::string_view name) {
  if (const size_t close = name.rfind(')'); close != std::string_view::npos) {
    int depth = 0;
    for (size_t i = close + 1; i-- > 0;) {
      if (Closes(name[i])) ++depth;
      if (Opens(name[i]) && --depth == 0) {
        name = name.substr(0, i);
        break;
      }
    }
  }
  if (const size_t space = LastOutsideBrackets(name, " "); space != std::string_view::npos) {
    name.remove_prefix(space + 1);
  }
  std::string_view type;
  if (const size_t split = LastOutsideBrackets(name, "::"); split != std::string_view::npos) {
    type = name.substr(0, split);
    name.remove_prefix(split + 2);
  }
  if (!name.starts_with("operator")) name = name.substr(0, name.find('<'));
  return {type, name};
}

void AppendFrame(std::string& text, std::string_view file, int line, const char* function) {
  if (line == 0 || function == nullptr) return;
  const std::string name = Demangled(function);
  const auto [type, method] = TypeAndMethod(name);
  if (Contains(kLoggerMethods, method)) return;
  text += "at ";
  if (!type.empty()) fmt::format_to(std::back_inserter(text), "{}.", type);
  fmt::format_to(std::back_inserter(text), "{}( in {}:{})\n", method, file, line);
}

}  // namespace

void AppendCallSites(std::string& text) {
#ifdef PEXA_BACKTRACE_HEADER
  static backtrace_state* const state =
      backtrace_create_state(nullptr, 1, [](void*, const char*, int) {}, nullptr);
  if (state == nullptr) return;
  backtrace_full(
      state, 1,
      [](void* data, uintptr_t, const char* file, int line, const char* function) {
        AppendFrame(*static_cast<std::string*>(data), file == nullptr ? "" : file, line, function);
        return 0;
      },
      [](void*, const char*, int) {}, &text);
#else
  (void)text;
#endif
}

std::string ErrorText(const std::exception& error) {
  return fmt::format("{}: {}", Demangled(typeid(error).name()), error.what());
}

void AppendException(std::string& text, const std::exception& ex) {
  text += ex.what();
  text += "\n\n";
}

}  // namespace Pexa::QuolvanCore::LogText
