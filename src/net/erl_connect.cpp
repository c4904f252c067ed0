#include "net/erl_connect.h"

#include <algorithm>
#include <iterator>

namespace Pexa {

namespace {

constexpr int32_t kFirstSerialNumber = -2;
constexpr int32_t kLastSerialNumber = -32767;
// The room of the spare payload arrays that a link keeps: enough for the small messages that
// arrive between two pumps, and little memory.
constexpr size_t kSpareBytes = 256 * 1024;

int32_t SERIAL_NUMBER = kFirstSerialNumber;

}  // namespace

int32_t ErlConnect::SerialNumber() {
  if (SERIAL_NUMBER < kLastSerialNumber) SERIAL_NUMBER = kFirstSerialNumber;
  return SERIAL_NUMBER--;
}

void ErlConnect::Send(ByteView bytes, int32_t cmd, int32_t number) {
  Send(bytes, cmd, number, mDefCode, mDefCrc, mDefCompress);
}

void ErlConnect::Send(ByteView bytes, int32_t cmd, int32_t number, bool isCode, bool isCrc,
                      bool isCompress) {
  if (isCode && !codec_.IsCertified()) return;
  const ByteView frame = Pack(bytes, cmd, number, isCode, isCrc, isCompress);
  Connect::Send(frame, 0, static_cast<int32_t>(frame.size()));
}

ByteView ErlConnect::Pack(ByteView bytes, int32_t cmd, int32_t number, bool isCode, bool isCrc,
                          bool isCompress) {
  return codec_.Pack(bytes, cmd, number, isCode, isCrc, isCompress);
}

void ErlConnect::Certify(ByteView bytes) {
  codec_.Certify(bytes);
  Connect::Certify(bytes);
  AddWaitBcQueue(0, 0, std::nullopt);
}

void ErlConnect::UnPack() {
  Bytes storage;
  if (!reused_.empty()) {
    storage = std::move(reused_.back());
    reused_.pop_back();
  }
  Net::Message message = codec_.UnPack(Body(), std::move(storage));
  decoded_.push_back({{message.cmd, message.number}, std::move(message.payload)});
}

void ErlConnect::FramesTaken(bool wait) {
  if (decoded_.empty()) return;
  std::unique_lock lock(mWaitBcQueueLock, std::defer_lock);
  if (wait) {
    lock.lock();
  } else if (!lock.try_lock()) {
    return;
  }
  std::ranges::move(decoded_, std::back_inserter(mWaitBcQueue));
  decoded_.clear();
  if (reused_.empty()) {
    std::swap(reused_, spare_);
    spare_bytes_ = 0;
  }
}

void ErlConnect::AddWaitBcQueue(int32_t cmd, int32_t number, std::optional<Bytes> bytes) {
  const std::scoped_lock lock(mWaitBcQueueLock);
  mWaitBcQueue.push_back({{cmd, number}, std::move(bytes)});
}

bool ErlConnect::HasUndelivered() const {
  const std::scoped_lock lock(mWaitBcQueueLock);
  return !mWaitBcQueue.empty();
}

void ErlConnect::Receive() {
  Connect::Receive();
  HandOver(mBcSize);
}

void ErlConnect::ReceiveAll() { HandOver(-1); }

void ErlConnect::HandOver(int64_t limit) {
  const std::scoped_lock lock(mWaitBcQueueLock);
  std::shared_ptr<PortHandler> handler;
  std::optional<uint64_t> fetched;  // the count of changes when the handler was fetched
  // The handler may empty the queue, through close, or fill it; it is looked at afresh each time.
  for (int64_t handed = 0; (limit < 0 || handed < limit) && !mWaitBcQueue.empty(); ++handed) {
    Entry entry = std::move(mWaitBcQueue.front());
    mWaitBcQueue.pop_front();
    if (const uint64_t changes = HandlerChanges(); changes != fetched) {
      handler = portHandler();
      fetched = changes;
    }
    if (handler) {
      handler->PBReceive(*this, entry.head.Cmd(), entry.head.Number(), entry.payload);
    }
    if (entry.payload && spare_bytes_ + entry.payload->capacity() <= kSpareBytes) {
      spare_bytes_ += entry.payload->capacity();
      spare_.push_back(std::move(*entry.payload));
    }
  }
}

void ErlConnect::close() {
  Dispose();
  {
    const std::scoped_lock lock(mWaitBcQueueLock);
    mWaitBcQueue.clear();
    spare_.clear();
    spare_bytes_ = 0;
  }
  codec_.Close();
}

}  // namespace Pexa
