/*
 * Runs HTTP requests on one libcurl multi handle per session. Creating a transfer hands its
 * request to curl at once, but the work goes on only while the session's thread calls Pump, which
 * drives curl, settles the requests that ended and then checks the time-outs. Pieces of a body
 * reach the sink from inside Pump. Redirects are followed here by sending again on the same easy
 * handle, after trimming headers and body. A transfer enters itself in its session's list and
 * leaves it in its destructor, which is why the session must outlive it.
 */
#include "engine/http.h"

#include <algorithm>
#include <atomic>

#include <curl/curl.h>

#include "base/error.h"
#include "base/raii.h"
#include "base/text.h"
#include "engine/clock.h"
#include "engine/deployment_settings.h"

namespace Pexa::Engine {
namespace {

using namespace std::literals;

constexpr int kMaxRedirects = 10;
constexpr long kReceiveBufferSize = 128 * 1024;
constexpr auto kPumpBudget = 2ms;

constinit std::atomic<int> transfers_in_progress = 0;

template <class Handle>
Handle* NotNull(Handle* handle) {
  if (!handle) throw IoError("libcurl is out of resources");
  return handle;
}

CURLM* NewMultiHandle() {
  // A static inside a function is initialised once, even when several threads make their first
  // session together.
  [[maybe_unused]] static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  return NotNull(curl_multi_init());
}

// Servers list file names with blanks and Chinese letters as they stand. The host is left to curl.
std::string EscapeUnsafeBytes(std::string_view url) {
  const size_t scheme_end = url.find("://");
  const size_t path = url.find_first_of("/?", scheme_end == url.npos ? 0 : scheme_end + 3);
  std::string escaped;
  for (size_t i = 0; i < url.size(); ++i) {
    const auto byte = static_cast<uint8_t>(url[i]);
    if (byte <= ' ' || (byte > '~' && i > path)) {
      escaped += fmt::format("%{:02X}", byte);
    } else {
      escaped += url[i];
    }
  }
  return escaped;
}

// Scheme, host and port in one text.
std::string OriginOf(const std::string& url) {
  const CHandle<CURLU, curl_url_cleanup> parsed(NotNull(curl_url()));
  curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME);
  std::string origin;
  for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
    char* text = nullptr;
    curl_url_get(parsed.get(), part, &text, CURLU_DEFAULT_PORT);
    const CHandle<char, curl_free> owner(text);
    origin.append(text ? text : "").append(" ");
  }
  return ToLower(origin);
}

bool IsContentType(const std::pair<std::string, std::string>& header) {
  return EqualsIgnoreCase(header.first, "Content-Type");
}

}  // namespace

void HttpRequest::SetHeader(std::string name, std::string value) {
  std::erase_if(headers, [&](const auto& header) { return EqualsIgnoreCase(header.first, name); });
  headers.emplace_back(std::move(name), std::move(value));
}

struct HttpSession::Impl {
  CHandle<CURLM, curl_multi_cleanup> multi{NewMultiHandle()};
  std::vector<HttpTransfer::Impl*> transfers;
};

class HttpTransfer::Impl {
 public:
  Impl(HttpSession::Impl& session, HttpRequest request, Sink sink)
      : session_(session), request_(std::move(request)), sink_(std::move(sink)) {
    request_.url = EscapeUnsafeBytes(Trim(request_.url));
    // SetHeaders, called in here, may throw for a bad header. At that point the handle has not
    // joined the session, and neither the list nor the count has changed, so there is nothing to
    // undo.
    Send();
    session_.transfers.push_back(this);
    ++transfers_in_progress;
  }

  ~Impl() {
    // Takes a running request out of the multi handle before the easy handle is freed. After an
    // earlier end it does nothing.
    Finish(HttpResult::ConnectionError, {});
    std::erase(session_.transfers, this);
  }

  template <class T>
  T Info(CURLINFO what) const {
    T value{};
    curl_easy_getinfo(easy_.get(), what, &value);
    return value;
  }

  int32_t Status() const { return static_cast<int32_t>(Info<long>(CURLINFO_RESPONSE_CODE)); }

  // curl has finished one request, which may be a redirect.
  void OnRequestEnd(CURLcode code) {
    // The order decides the result. A sink that throws also makes curl report a write error, which
    // would otherwise pass for a ConnectionError, and a status of 400 or more counts even if the
    // connection broke afterwards.
    if (sink_error_) return Finish(HttpResult::DataError, *sink_error_);
    if (Status() >= 400) return Finish(HttpResult::ProtocolError, fmt::format("HTTP {}", Status()));
    if (code != CURLE_OK) return Finish(HttpResult::ConnectionError, curl_easy_strerror(code));
    const char* location = Info<const char*>(CURLINFO_REDIRECT_URL);
    if (!location) return Finish(HttpResult::Success, {});
    // The tenth redirect is still followed; the eleventh ends the transfer.
    if (++redirects_ > kMaxRedirects) {
      return Finish(HttpResult::ConnectionError, "Too many redirects");
    }
    Follow(location);
  }

  // Ends the transfer if its time is up. Returns whether bytes have moved since the last call.
  bool CheckProgress(double now) {
    if (result != HttpResult::InProgress) return false;
    const int64_t moved = received + Info<curl_off_t>(CURLINFO_SIZE_UPLOAD_T);
    // Any difference counts as movement, not just growth, since curl's upload count starts again
    // when a redirect is sent.
    const bool has_moved = std::exchange(moved_, moved) != moved;
    if (has_moved) last_moved_ = now;
    // Both limits are checked only here, so a transfer can time out only while its session is
    // pumped. With a stall_timeout of 15 and the last movement seen at 100, the first check at 115
    // or later ends it.
    if ((request_.timeout > 0 && now - started_ >= request_.timeout) ||
        (request_.stall_timeout > 0 && now - last_moved_ >= request_.stall_timeout)) {
      Finish(HttpResult::ConnectionError, "Request timeout");
    }
    return has_moved;
  }

  HttpResult result = HttpResult::InProgress;
  std::string error;
  int64_t received = 0;

 private:
  template <class T>
  void Set(CURLoption option, T value) {
    curl_easy_setopt(easy_.get(), option, value);
  }

  void Send() {
    // Pump gets from curl's message back to this object through this pointer.
    Set(CURLOPT_PRIVATE, this);
    Set(CURLOPT_URL, request_.url.c_str());
    Set(CURLOPT_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_NOSIGNAL, 1L);
    // Abandoning a request must not wait for a name lookup that hangs.
    Set(CURLOPT_QUICK_EXIT, 1L);
    Set(CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    Set(CURLOPT_WRITEFUNCTION, &OnData);
    Set(CURLOPT_WRITEDATA, this);
    if (!Settings().caFile.empty()) Set(CURLOPT_CAINFO, Settings().caFile.c_str());
    if (request_.range_start > 0) {
      // curl copies the text, so the temporary may go. A range_start of 100 gives "100-", from
      // byte 100 to the end.
      Set(CURLOPT_RANGE, fmt::format("{}-", request_.range_start).c_str());
    }
    if (request_.body) {
      // The size is given because a body may hold zero bytes. curl does not copy the body itself,
      // so request_.body must stay unchanged while the request runs.
      Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body->size()));
      Set(CURLOPT_POSTFIELDS, request_.body->data());
    } else {
      Set(CURLOPT_HTTPGET, 1L);
    }
    SetHeaders();
    curl_multi_add_handle(session_.multi.get(), easy_.get());
  }

  void SetHeaders() {
    // Starts a new list for each request, redirects included. The bare "Expect:" keeps curl from
    // announcing a larger body and waiting for the server's consent. Later appends keep the same
    // head, so headers_ goes on owning the whole list.
    headers_.reset(NotNull(curl_slist_append(nullptr, "Expect:")));
    const auto add = [this](const std::string& line) {
      // The sv literal keeps its zero byte as a third forbidden character; a zero byte would cut
      // the line short in c_str.
      if (line.find_first_of("\r\n\0"sv) != line.npos) {
        throw ArgumentError("a header must not hold a line break");
      }
      NotNull(curl_slist_append(headers_.get(), line.c_str()));
    };
    // curl takes "name:" as the wish to leave a header out, and "name;" as an empty one.
    for (const auto& [name, value] : request_.headers) {
      add(value.empty() ? name + ";" : name + ": " + value);
    }
    if (request_.body && std::ranges::none_of(request_.headers, IsContentType)) {
      add("Content-Type: application/octet-stream");
    }
    Set(CURLOPT_HTTPHEADER, headers_.get());
  }

  // curl could follow by itself, but would hand our identity headers to any host.
  void Follow(std::string location) {
    if (OriginOf(location) != OriginOf(request_.url)) {
      std::erase_if(request_.headers, std::not_fn(IsContentType));
    }
    // Only 307 and 308 repeat the request as it was. After any other redirect the body is dropped
    // and Send makes it a GET, so its Content-Type has to go too.
    if (Status() != 307 && Status() != 308) {
      request_.body.reset();
      std::erase_if(request_.headers, IsContentType);
    }
    request_.url = std::move(location);
    // curl starts a finished handle again only after it has been removed and added anew; Send does
    // the adding.
    curl_multi_remove_handle(session_.multi.get(), easy_.get());
    Send();
  }

  void Finish(HttpResult outcome, std::string text) {
    // The first outcome stands, and the count goes down once per transfer.
    if (result != HttpResult::InProgress) return;
    result = outcome;
    error = std::move(text);
    curl_multi_remove_handle(session_.multi.get(), easy_.get());
    --transfers_in_progress;
  }

  static size_t OnData(char* data, size_t, size_t size, void* context) {
    Impl& self = *static_cast<Impl*>(context);
    curl_header* location = nullptr;
    const bool is_redirect =
        self.Status() / 100 == 3 &&
        curl_easy_header(self.easy_.get(), "Location", 0, CURLH_HEADER, -1, &location) == CURLHE_OK;
    // The body of a redirect or an error page is swallowed: returning the full size tells curl
    // that all is well, while the sink and the received count see none of it.
    if (is_redirect || self.Status() >= 400) return size;
    try {
      self.received += static_cast<int64_t>(size);
      self.sink_(AsBytes({data, size}));
      return size;
    } catch (const std::exception& failure) {
      // An exception must not pass through curl's C code, so its text is kept for OnRequestEnd and
      // curl is told to stop.
      self.sink_error_ = failure.what();
      return CURL_WRITEFUNC_ERROR;
    }
  }

  HttpSession::Impl& session_;
  HttpRequest request_;
  Sink sink_;
  CHandle<curl_slist, curl_slist_free_all> headers_;
  // Declared after headers_, so it is destroyed first, while the header list it points to still
  // exists.
  CHandle<CURL, curl_easy_cleanup> easy_{NotNull(curl_easy_init())};
  std::optional<std::string> sink_error_;
  int redirects_ = 0;
  int64_t moved_ = 0;
  // Set once and not renewed by a redirect, so the time-out covers the whole chain.
  double started_ = RealTime();
  double last_moved_ = started_;
};

HttpSession::HttpSession() : impl_(std::make_unique<Impl>()) {}

HttpSession::~HttpSession() = default;

void HttpSession::Pump() {
  const auto deadline = std::chrono::steady_clock::now() + kPumpBudget;
  // curl reads one buffer per transfer and call, which at one call a frame would be slow.
  for (bool moved = !impl_->transfers.empty(); moved;) {
    int count = 0;
    curl_multi_perform(impl_->multi.get(), &count);
    while (const CURLMsg* message = curl_multi_info_read(impl_->multi.get(), &count)) {
      HttpTransfer::Impl* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      // The message is not to be used after this call, which may remove the handle that it belongs
      // to. The result is read before that, as the argument.
      transfer->OnRequestEnd(message->data.result);
    }
    moved = false;
    const double now = RealTime();
    for (HttpTransfer::Impl* transfer : impl_->transfers) moved |= transfer->CheckProgress(now);
    // Checked after a full round, so even a late Pump gets one round done. The loop also ends once
    // a round moves no bytes.
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
}

void HttpSession::Wait(std::chrono::milliseconds limit) {
  // Unlike curl_multi_wait, this sleeps even when the session has no transfers, so a worker's loop
  // does not spin.
  curl_multi_poll(impl_->multi.get(), nullptr, 0, static_cast<int>(limit.count()), nullptr);
}

void HttpSession::Wake() { curl_multi_wakeup(impl_->multi.get()); }

HttpTransfer::HttpTransfer(HttpSession& session, HttpRequest request, Sink sink)
    : impl_(std::make_unique<Impl>(*session.impl_, std::move(request), std::move(sink))) {}

HttpTransfer::~HttpTransfer() = default;

HttpResult HttpTransfer::Result() const { return impl_->result; }

const std::string& HttpTransfer::ErrorText() const { return impl_->error; }

int32_t HttpTransfer::Status() const { return impl_->Status(); }

std::optional<int64_t> HttpTransfer::ContentLength() const {
  // curl gives -1 while the length is unknown, as for a chunked answer.
  const auto length = impl_->Info<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T);
  return length < 0 ? std::nullopt : std::optional<int64_t>(length);
}

int64_t HttpTransfer::ReceivedBytes() const { return impl_->received; }

int HttpTransfer::InProgressCount() { return transfers_in_progress; }

}  // namespace Pexa::Engine
