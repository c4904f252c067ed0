/*
 * Checks an address, starts the opener as a child process and keeps its pid in running_ until Reap
 * has collected it. Open reaps first, so the list does not grow with openers that have already
 * ended.
 */
#include "desktop/url_opener.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "base/error.h"
#include "base/raii.h"

extern char** environ;

namespace Pexa::Desktop {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A scheme: a letter, then letters, digits, "+", "-" or ".", then ":". Nothing may be a control
// character.
bool HasScheme(std::string_view url) {
  // "mailto:x" passes with its colon at 6; "12:30" and "-a:b" fail on their first character.
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAsciiLetter(url[0])) return false;
  const bool scheme_ok = std::all_of(url.begin(), url.begin() + colon, [](char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
  return scheme_ok && std::ranges::none_of(url, [](char c) {
           return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
         });
}

using FileActions = CHandle<posix_spawn_file_actions_t, posix_spawn_file_actions_destroy>;

}  // namespace

void UrlOpener::Open(std::string_view url) {
  // The address is not repeated: its query may hold a login token.
  if (!HasScheme(url)) throw ArgumentError("an address to open must start with a scheme");
  Reap();
  posix_spawn_file_actions_t actions_storage;
  posix_spawn_file_actions_init(&actions_storage);
  const FileActions actions(&actions_storage);
  // The opener's chatter must not mix with the game's output.
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The argument array needs writable, null-terminated strings, so both are copied into locals
  // that outlive the call.
  std::string address(url);
  std::string program = program_;
  char* arguments[] = {program.data(), address.data(), nullptr};
  pid_t child = 0;
  // posix_spawnp returns the error number itself, so errno is not consulted.
  const int error =
      posix_spawnp(&child, program.c_str(), actions.get(), nullptr, arguments, environ);
  if (error != 0) {
    throw IoError("cannot start {}: {}", program_, std::generic_category().message(error));
  }
  running_.push_back(child);
}

void UrlOpener::Reap() {
  // With WNOHANG a result of 0 means that the child still runs, and its pid stays. ECHILD means
  // there is no such child left to wait for, so the pid is dropped as well.
  std::erase_if(running_, [](pid_t child) {
    int status = 0;
    const pid_t result = ::waitpid(child, &status, WNOHANG);
    return result == child || (result < 0 && errno == ECHILD);
  });
}

}  // namespace Pexa::Desktop
