// HTTP transfers that never block. The main thread uses them through WebRequest; a worker thread
// drives a session of its own.
//
// Only http and https are spoken, certificates and host names are verified, and redirects are
// followed. Time-outs run on the engine's real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.h"

namespace Pexa::Engine {

struct HttpRequest {
  // Replaces a header of the same name, in any case.
  void SetHeader(std::string name, std::string value);

  std::string url;
  std::optional<std::string> body;  // with one it is a POST, otherwise a GET
  // Except for Content-Type, these do not follow a redirect to another scheme, host or port.
  std::vector<std::pair<std::string, std::string>> headers;
  int64_t range_start = 0;   // above 0, asks for the bytes from there on
  double timeout = 0;        // seconds for the whole transfer; 0 for no limit
  double stall_timeout = 0;  // seconds in which no byte moves; 0 for no limit
};

enum class HttpResult {
  InProgress,
  Success,
  ConnectionError,  // a bad address, no connection, a cut, a time-out, TLS
  ProtocolError,    // a status of 400 or more
  DataError,        // the body could not be stored
};

class HttpTransfer;

// A set of transfers that share their connections. It must outlive them. One thread, but for Wake.
class HttpSession {
 public:
  HttpSession();
  ~HttpSession();

  // Moves the bytes that can move now, for about two milliseconds at most.
  void Pump();

  // Sleeps until Pump has something to do, Wake is called or the time is up.
  void Wait(std::chrono::milliseconds limit);
  void Wake();

 private:
  friend class HttpTransfer;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One request under way. Destroying it abandons the request.
class HttpTransfer {
 public:
  // Receives the body of a successful answer piece by piece, inside Pump. What it throws ends the
  // transfer as a DataError.
  using Sink = std::function<void(ByteView)>;

  // Throws ArgumentError for a header that holds a line break.
  HttpTransfer(HttpSession& session, HttpRequest request, Sink sink);
  ~HttpTransfer();

  HttpResult Result() const;
  bool IsDone() const { return Result() != HttpResult::InProgress; }
  // Says what failed. It never holds the address's query.
  const std::string& ErrorText() const;

  // Both are known by the time the sink is first called. The status is 0 before that.
  int32_t Status() const;
  std::optional<int64_t> ContentLength() const;
  int64_t ReceivedBytes() const;

  // How many transfers, of all sessions, are in progress. Any thread.
  static int InProgressCount();

 private:
  friend class HttpSession;
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Pexa::Engine
