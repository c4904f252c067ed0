// Hands addresses to the system's opener, which shows them in the browser. Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace Pexa::Desktop {

class UrlOpener {
 public:
  // `program` is looked up on the PATH unless it holds a "/".
  explicit UrlOpener(std::string program) : program_(std::move(program)) {}
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;
  // Collects the openers that have ended; one still running is left to finish on its own.
  ~UrlOpener() { Reap(); }

  // Starts the program with the address as its only argument, with no shell between, so nothing
  // in the address is run. Throws ArgumentError for text that does not start with a scheme such
  // as "https:", which also keeps it from passing for an option, and IoError when the program
  // cannot start.
  void Open(std::string_view url);

  // Collects the openers that have ended, so that none lingers as a zombie.
  void Reap();

 private:
  std::string program_;
  std::vector<pid_t> running_;
};

}  // namespace Pexa::Desktop
