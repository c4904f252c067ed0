/*
 * Keeps one io_context running on one thread for all callers. IoContext starts the thread on
 * demand under a mutex, and a shutdown hook stops and joins it, after which the next call can
 * start it again.
 */
#include "net/io_thread.h"

#include <mutex>
#include <optional>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>

#include "base/error.h"
#include "engine/console.h"
#include "engine/runtime.h"

namespace Pexa::Net {

namespace {

class IoThread {
 public:
  boost::asio::io_context& Context() {
    const std::scoped_lock lock(mutex_);
    if (!thread_.joinable()) Start();
    return io_;
  }

 private:
  void Start() {
    if (!Engine::IsRunning()) throw StateError("game-server sockets need a running engine");
    // A stopped context needs this, or run() would return at once.
    io_.restart();
    // Keeps run() from returning while no socket operation is pending.
    work_.emplace(io_.get_executor());
    thread_ = std::thread([this] {
      // A throwing handler ends run(); the loop enters it again, so the other sockets go on.
      while (!Engine::LogErrors([this] { io_.run(); })) {
      }
    });
    Engine::AtShutdown([this] { Stop(); });
  }

  void Stop() {
    const std::scoped_lock lock(mutex_);
    work_.reset();
    io_.stop();
    // After the join thread_ is no longer joinable, which is how Context knows to start anew.
    if (thread_.joinable()) thread_.join();
  }

  std::mutex mutex_;
  boost::asio::io_context io_{1};
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
  std::thread thread_;
};

}  // namespace

boost::asio::io_context& IoContext() {
  // Never destroyed: sockets that the process still holds at exit refer to it.
  static IoThread* const thread = new IoThread;
  return thread->Context();
}

}  // namespace Pexa::Net
