/*
 * Presents WebSocket messages as the continuous byte stream that a link reads. The client's
 * message callback appends to mReceiveBuffer under receive_lock_, while BeginReceive parks one
 * read that Complete finishes, either at once or from a later Update. The first message is
 * special: a text descriptor is rewritten as the certify frame the codec expects. The flags
 * opened_, failed_, server_closed_ and ended_ record the connection's course, and a null mSocket
 * means closed.
 */
#include "net/proxy_web_socket.h"

#include <map>

#include "base/error.h"
#include "base/numbers.h"
#include "base/raii.h"
#include "base/text.h"
#include "net/web_socket_client.h"

namespace Pexa::WechatGameCore {

namespace Log = Vorth::Log::Log;

namespace {

// Both the prefix that the first text must have and the key of its length value; the "?" is part
// of the key.
constexpr std::string_view kDescriptorKey = "send_pk?";
// Two 4-byte seeds, the body TakeDescriptor writes.
constexpr int32_t kCertifyLength = 8;

// The socket's lines pass only when both its own level and the logger's have the bit.
template <class... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
  if (Log::IsDebug(ProxyWebSocket::LOG_LEVEL)) {
    Log::Debug(fmt::format(format, std::forward<Args>(args)...));
  }
}

template <class... Parts>
void Info(const Parts&... parts) {
  if (Log::IsInfo(ProxyWebSocket::LOG_LEVEL)) Log::Info(parts...);
}

template <class... Parts>
void Warning(const Parts&... parts) {
  if (Log::IsWarning(ProxyWebSocket::LOG_LEVEL)) Log::Warning(parts...);
}

}  // namespace

// IsCompleted = false is what marks a read as parked; Update, Complete, Connected and
// ReportBacklog all go by it.
void ReceiveAsyncResult::BeginReceive(std::span<uint8_t> buffer_, int32_t offset_, int32_t size_,
                                      AsyncCallback callback, std::any state) {
  buffer = buffer_;
  offset = offset_;
  size = size_;
  mCallback = std::move(callback);
  AsyncState = std::move(state);
  IsCompleted = false;
}

void ReceiveAsyncResult::Completed(int32_t size_, AsyncCallback callback, std::any state) {
  AsyncState = std::move(state);
  size = size_;
  IsCompleted = true;
  if (callback) callback(*this);
}

void ReceiveAsyncResult::Completed() {
  // Set before the callback, since a read parked inside the callback sets it back to false and
  // must keep that value.
  IsCompleted = true;
  // A copy: the callback may park the next read, which replaces the stored one.
  const AsyncCallback callback = mCallback;
  if (callback) callback(*this);
}

int32_t ReceiveAsyncResult::EndReceive() {
  // Taken out first, because Reset sets size to 0, the count that stands for the end of the
  // stream.
  const int32_t ended = size;
  Reset();
  return ended;
}

void ReceiveAsyncResult::Reset() {
  AsyncState.reset();
  IsCompleted = true;
  buffer = {};
  mCallback = nullptr;
  offset = 0;
  size = 0;
}

ProxyWebSocket::ProxyWebSocket(const std::string& host, int32_t port, bool ssl)
    : url_(fmt::format("{}://{}:{}", ssl ? "wss" : "ws", host, port)),
      port_(port),
      mSocket(std::make_unique<Net::WebSocketClient>(url_)) {}

ProxyWebSocket::ProxyWebSocket(const std::string& host, int32_t port)
    : ProxyWebSocket(host, port, SSL) {}

// Defined where WebSocketClient is a complete type, which the unique_ptr needs to delete it.
ProxyWebSocket::~ProxyWebSocket() = default;

// Several operations call this just for its check, so that they throw after Close.
Net::WebSocketClient& ProxyWebSocket::Client() const {
  if (!mSocket) throw StateError("the WebSocket socket is closed");
  return *mSocket;
}

void ProxyWebSocket::SetReceiveBufferSize(int32_t value) {
  // The read position beyond which OnReceive compacts the buffer: 16384 gives 8192, while 8191
  // falls back to ZERO_OFFSET_SIZE.
  mZeroOffsetSize = value < 8192 ? ZERO_OFFSET_SIZE : value / 2;
  mReceiveBufferSize = value;
}

bool ProxyWebSocket::Connected() const {
  if (!mSocket || !opened_ || failed_ || ended_) return false;
  // After the server's close only a parked read that has bytes to take keeps the stream open.
  return !server_closed_ || (!mReceiveAsyncResultInfo->IsCompleted && Available() > 0);
}

int32_t ProxyWebSocket::Available() const {
  const std::scoped_lock lock(receive_lock_);
  return mReceiveBuffer.Length();
}

// Wires the client's events to the state flags. Each flag is set before the caller's callback
// runs, so a callback that asks Connected gets the new state. The close event merely sets a flag:
// bytes that came before it can still be read, and Complete reports the end afterwards.
void ProxyWebSocket::Connect(std::function<void()> on_open,
                             std::function<void(const std::string&)> on_error) {
  Net::WebSocketClient& client = Client();
  const auto fail = [this, on_error](const std::string& message) {
    failed_ = true;
    on_error(message);
  };
  client.ConnectAsync({.open =
                           [this, on_open = std::move(on_open)] {
                             opened_ = true;
                             on_open();
                           },
                       .error = fail,
                       .message =
                           [this, fail](ByteView data, bool text) {
                             // An exception from OnReceive, such as one for a malformed
                             // descriptor, is treated like a transport error and does not escape
                             // into the client.
                             try {
                               OnReceive(data, text);
                             } catch (const std::exception& error) {
                               fail(error.what());
                             }
                           },
                       .close = [this] { server_closed_ = true; }});
}

void ProxyWebSocket::BeginConnect(std::function<void()> onSucceed, std::function<void()> onFail) {
  Connect(
      [this, onSucceed = std::move(onSucceed)] {
        Info("ProxyWebSocket.Connect success, " + Address());
        if (onSucceed) onSucceed();
      },
      [this, onFail = std::move(onFail)](const std::string& message) {
        Warning("ProxyWebSocket OnError, " + Address() + ", error = " + message);
        if (onFail) onFail();
      });
}

void ProxyWebSocket::BeginConnect(AsyncCallback callback, std::any state) {
  Connect(
      [this, callback = std::move(callback), state = std::move(state)] {
        Info("ProxyWebSocket OnOpen, " + Address());
        // The result is a local, so the callback must not keep a reference to it.
        WebSocketAsyncResult result(state, true);
        if (callback) callback(result);
      },
      [](const std::string& message) { Warning("ProxyWebSocket OnError, error = " + message); });
}

void ProxyWebSocket::Send(ByteView data) {
  Debug("ProxyWebSocket.Send, Binary len = {}", data.size());
  Client().Send(ToBytes(data), false);
}

void ProxyWebSocket::Send(ByteView data, int32_t offset, int32_t len, SocketFlags /*flags*/) {
  Debug("ProxyWebSocket.Send, Binary offset = {} len = {}", offset, len);
  // Negative values are ruled out first, so the casts are exact and the size_t sum cannot wrap.
  // With 10 bytes, offset 8 and len 3 make 11 and throw.
  if (offset < 0 || len < 0 ||
      static_cast<size_t>(offset) + static_cast<size_t>(len) > data.size()) {
    throw RangeError("{} bytes from {} lie outside {} bytes", len, offset, data.size());
  }
  Client().Send(ToBytes(data.subspan(static_cast<size_t>(offset), static_cast<size_t>(len))),
                false);
}

void ProxyWebSocket::Send(std::string_view data) {
  // The length is counted in UTF-16 units, and the level is tested first to spare the conversion
  // when nothing is logged.
  if (Log::IsDebug(LOG_LEVEL)) Debug("ProxyWebSocket.Send, Text len = {}", ToUtf16(data).size());
  Client().Send(ToBytes(data), true);
}

void ProxyWebSocket::Receive(std::span<uint8_t> bytes, int32_t offset, int32_t len,
                             SocketFlags /*flags*/) {
  {
    const std::scoped_lock lock(receive_lock_);
    mReceiveBuffer.Read(bytes, offset, len);
  }
  // Called after the lock is released, because it takes the same lock again through Available.
  ReportBacklog();
}

// Tells the client how many bytes lie unread and how many the parked read asks for, 0 when none is
// parked. It is called after bytes arrive, after they are read and after a read is parked, so that
// the client's figures follow the buffer.
void ProxyWebSocket::ReportBacklog() {
  // A callback run by Complete may have closed the socket just before.
  if (!mSocket) return;
  const ReceiveAsyncResult& read = *mReceiveAsyncResultInfo;
  mSocket->Backlog(static_cast<size_t>(Available()),
                   read.IsCompleted ? 0 : static_cast<size_t>(read.size));
}

void ProxyWebSocket::BeginReceive(std::span<uint8_t> buffer, int32_t offset, int32_t size,
                                  SocketFlags /*flags*/, AsyncCallback callback, std::any state) {
  // Checked, like the ranges below, before the read is parked: a refused call leaves an earlier
  // read untouched.
  Client();
  // A count of 0 stands for the end of the stream.
  if (size < 1) throw ArgumentError("a read needs room for at least one byte");
  if (offset < 0 || static_cast<size_t>(offset) + static_cast<size_t>(size) > buffer.size()) {
    throw RangeError("{} bytes from {} lie outside a buffer of {}", size, offset, buffer.size());
  }
  Debug("ProxyWebSocket.BeginReceive Available:{}, size:{}, offset:{}", Available(), size, offset);
  mReceiveAsyncResultInfo->BeginReceive(buffer, offset, size, std::move(callback),
                                        std::move(state));
  // With enough bytes buffered the callback runs right here, before BeginReceive returns. Called
  // from inside a callback, this returns at once and the loop already running takes the new read.
  Complete();
  ReportBacklog();
}

int32_t ProxyWebSocket::EndReceive(AsyncResult& /*asyncResult*/) {
  Client();
  Debug("ProxyWebSocket.EndReceive Available:{}, size:{}, offset:{}", Available(),
        mReceiveAsyncResultInfo->size, mReceiveAsyncResultInfo->offset);
  return mReceiveAsyncResultInfo->EndReceive();
}

// Gives a parked read its chance at bytes, or a close, that arrived since it was parked, as
// OnReceive completes no read itself.
void ProxyWebSocket::Update() {
  if (mSocket && !mReceiveAsyncResultInfo->IsCompleted) {
    Debug("ProxyWebSocket.Update Available:{}, size:{}, offset:{}", Available(),
          mReceiveAsyncResultInfo->size, mReceiveAsyncResultInfo->offset);
    Complete();
  }
}

// Finishes parked reads for as long as the buffer or the server's close allows. A callback usually
// parks the next read, so this loops instead of recursing, and completing_ turns nested calls
// away; the stack stays flat however many reads follow one another.
void ProxyWebSocket::Complete() {
  if (completing_) return;
  completing_ = true;
  const ScopeExit done([this] { completing_ = false; });
  // Close forgets the result, possibly from inside a callback.
  while (mSocket && !mReceiveAsyncResultInfo->IsCompleted) {
    ReceiveAsyncResult& result = *mReceiveAsyncResultInfo;
    // Buffered bytes are tried before server_closed_, so data received ahead of the close is not
    // lost.
    if (result.CheckComplete(Available())) {
      Receive(result.buffer, result.offset, result.size);
    } else if (server_closed_) {
      // Everything before the close has been read: this read reports the end.
      ended_ = true;
      result.size = 0;
    } else {
      return;
    }
    result.Completed();
  }
}

void ProxyWebSocket::OnReceive(ByteView message, bool text) {
  // The first message goes to TakeFirst, and each later one is appended whether text or binary.
  // Message borders vanish here: a frame may span messages, or one message may hold several
  // frames.
  if (ReceiveDescriptorOver) {
    Debug("ProxyWebSocket OnReceive, Binary len = {}", message.size());
    const std::scoped_lock lock(receive_lock_);
    // Reclaims the part already read before more is added. A fully read buffer is just cleared;
    // otherwise the unread rest is moved only once the position has passed mZeroOffsetSize. With a
    // limit of 4096, position 5000 of 6000 compacts and 3000 does not, which avoids a move for
    // every message.
    if (mReceiveBuffer.Position() > 0) {
      if (mReceiveBuffer.Position() == mReceiveBuffer.Top()) {
        mReceiveBuffer.Clear();
      } else if (mReceiveBuffer.Position() > mZeroOffsetSize) {
        mReceiveBuffer.ZeroOffset();
      }
    }
    mReceiveBuffer.Write(message);
  } else {
    TakeFirst(message, text);
  }
  ReportBacklog();
}

void ProxyWebSocket::TakeFirst(ByteView message, bool text) {
  // Set before parsing, so a descriptor that throws is not tried again with the next message.
  ReceiveDescriptorOver = true;
  const std::string_view descriptor = text ? AsText(message) : std::string_view();
  if (Log::IsDebug(LOG_LEVEL)) {
    Debug("ProxyWebSocket OnReceive, Text len = {}", ToUtf16(descriptor).size());
  }
  // A binary first message leaves the descriptor empty, so it ends here too and none of its bytes
  // reach the buffer.
  if (!descriptor.starts_with(kDescriptorKey)) return;
  TakeDescriptor(descriptor);
}

// Rewrites the descriptor as a certify frame, so the link reads it like one from a plain byte
// stream. The text "send_pk?=0&R=5&S=7" becomes the big-endian integers 8, 5 and 7, 12 bytes in
// all.
void ProxyWebSocket::TakeDescriptor(std::string_view text) {
  std::map<std::string_view, std::string_view> values;
  for (const std::string_view piece : Split(text, '&')) {
    const size_t equals = piece.find('=');
    if (equals == std::string_view::npos) {
      throw FormatError("the descriptor piece \"{}\" has no \"=\"", piece);
    }
    // The value ends at a further "=", if there is one.
    const std::string_view value = piece.substr(equals + 1);
    // Keys and values are views into text, good for this call alone. A repeated key keeps its last
    // value.
    values[Trim(piece.substr(0, equals))] = Trim(value.substr(0, value.find('=')));
  }
  const auto number = [&values](std::string_view key) {
    const auto found = values.find(key);
    if (found == values.end()) throw FormatError("the descriptor has no \"{}\"", key);
    return ParseNumber<int32_t>(found->second);
  };
  const int32_t length = number(kDescriptorKey);
  const int32_t send_seed = number("R");
  const int32_t receive_seed = number("S");

  // Every value is parsed by now, so a malformed descriptor throws without touching the buffer.
  const std::scoped_lock lock(receive_lock_);
  mReceiveBuffer.Clear();
  mReceiveBuffer.WriteInt(length == 0 ? kCertifyLength : length);
  // R goes first because FrameCodec::Certify takes the send seed from offset 0 and the receive
  // seed from offset 4.
  mReceiveBuffer.WriteInt(send_seed);
  mReceiveBuffer.WriteInt(receive_seed);
}

void ProxyWebSocket::Close() {
  Info("ProxyWebSocket Close");
  // A second Close therefore throws StateError.
  Client();
  // Drops a parked read without running its callback, and lets go of the caller's buffer.
  mReceiveAsyncResultInfo->Reset();
  {
    const std::scoped_lock lock(receive_lock_);
    mReceiveBuffer.Clear();
  }
  mSocket->CloseAsync();
  // From here on Client throws, and the loop in Complete ends if Close was called from a callback.
  mSocket.reset();
}

}  // namespace Pexa::WechatGameCore
