/*
 * Adds the frame codec and a receive queue in stages to the plain link. On the reading thread,
 * UnPack decodes each body into decoded_, and FramesTaken passes the batch of a read to arrived_.
 * In the pump, HandOver takes arrived_ into mWaitBcQueue and calls the handler message by message.
 * The reading side takes only arrived_lock_, so a slow handler, which runs under mWaitBcQueueLock,
 * does not hold it up.
 */
#include "net/erl_connect.h"

#include <utility>

namespace Pexa {

namespace {

constexpr int32_t kFirstSerialNumber = -2;
constexpr int32_t kLastSerialNumber = -32767;
int32_t SERIAL_NUMBER = kFirstSerialNumber;

}  // namespace

int32_t ErlConnect::SerialNumber() {
  // Numbers run from -2 down to -32767. Returning -32767 leaves -32768 in the counter, which the
  // next call sees as past the end and sets back to -2.
  if (SERIAL_NUMBER < kLastSerialNumber) SERIAL_NUMBER = kFirstSerialNumber;
  return SERIAL_NUMBER--;
}

void ErlConnect::Send(ByteView bytes, int32_t cmd, int32_t number) {
  Send(bytes, cmd, number, mDefCode, mDefCrc, mDefCompress);
}

void ErlConnect::Send(ByteView bytes, int32_t cmd, int32_t number, bool isCode, bool isCrc,
                      bool isCompress) {
  // A coded frame needs a certified codec; until then it is dropped without a log entry.
  if (isCode && !codec_.IsCertified()) return;
  const ByteView frame = Pack(bytes, cmd, number, isCode, isCrc, isCompress);
  // The qualified call goes straight to the plain link's send; a virtual one would come back here
  // and pack the frame again.
  Connect::Send(frame, 0, static_cast<int32_t>(frame.size()));
}

ByteView ErlConnect::Pack(ByteView bytes, int32_t cmd, int32_t number, bool isCode, bool isCrc,
                          bool isCompress) {
  return codec_.Pack(bytes, cmd, number, isCode, isCrc, isCompress);
}

void ErlConnect::Certify(ByteView bytes) {
  // The codec goes first, so that IsCertify turns true only when the codec has taken the frame.
  // The handler then learns of it through a message with command 0, number 0 and no payload.
  codec_.Certify(bytes);
  Connect::Certify(bytes);
  AddWaitBcQueue(0, 0, std::nullopt);
}

void ErlConnect::ForgetConnection() {
  Connect::ForgetConnection();
  codec_.ForgetSendState();
}

void ErlConnect::UnPack() {
  Net::Message message = codec_.UnPack(Body(), std::move(decoding_));
  decoded_.push_back({message.cmd, message.number}, message.payload);
  // Takes back the array that the payload holds after the push, so its storage can serve the next
  // body.
  if (message.payload) decoding_ = std::move(*message.payload);
}

void ErlConnect::FramesTaken() {
  if (decoded_.empty()) return;
  const std::scoped_lock lock(arrived_lock_);
  arrived_.Append(decoded_);
}

void ErlConnect::AddWaitBcQueue(int32_t cmd, int32_t number, std::optional<Bytes> bytes) {
  const std::scoped_lock lock(arrived_lock_);
  arrived_.push_back({cmd, number}, bytes);
}

bool ErlConnect::HasUndelivered() const {
  // Holds both locks so that a batch on its way from arrived_ to mWaitBcQueue is not missed, which
  // would let Active turn false too early.
  const std::scoped_lock lock(mWaitBcQueueLock, arrived_lock_);
  return !mWaitBcQueue.empty() || !arrived_.empty();
}

void ErlConnect::Receive() {
  Connect::Receive();
  HandOver(mBcSize);
}

void ErlConnect::ReceiveAll() { HandOver(-1); }

void ErlConnect::HandOver(int64_t limit) {
  static const std::optional<Bytes> kAbsent;
  const std::scoped_lock lock(mWaitBcQueueLock);
  {
    const std::scoped_lock arrived(arrived_lock_);
    // arrived_lock_ is held for this step alone, so new messages can arrive while handlers run.
    mWaitBcQueue.Append(arrived_);
  }
  // A handler that pumps this link again hands over in an array of its own.
  std::optional<Bytes> payload(std::exchange(handed_, {}));
  std::shared_ptr<PortHandler> handler;
  std::optional<uint64_t> fetched;  // the count of changes when the handler was fetched
  // The handler may empty the queue, through close, or fill it; it is looked at afresh each time.
  for (int64_t handed = 0; (limit < 0 || handed < limit) && !mWaitBcQueue.empty(); ++handed) {
    Net::MessageQueue::Head head;
    // The message leaves the queue before the handler sees it, so one whose handler throws is not
    // handed over again; those behind it wait for the next pump.
    const bool present = mWaitBcQueue.pop_front(head, *payload);
    // fetched starts empty and so differs from any count, which makes the first message fetch the
    // handler.
    if (const uint64_t changes = HandlerChanges(); changes != fetched) {
      handler = portHandler();
      fetched = changes;
    }
    if (handler) handler->PBReceive(*this, head.cmd, head.number, present ? payload : kAbsent);
  }
  handed_ = std::move(*payload);
}

void ErlConnect::close() {
  Dispose();
  {
    const std::scoped_lock lock(mWaitBcQueueLock, arrived_lock_);
    mWaitBcQueue.clear();
    arrived_.clear();
  }
  codec_.Close();
}

}  // namespace Pexa
