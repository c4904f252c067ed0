// The codec link: a Connect that packs requests with the frame codec, certifies itself on the
// server's first frame, decodes every later frame on the reading thread into a locked queue, and
// hands at most BcSize queued messages per pump to its PortHandler on the main thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "net/connect.h"
#include "net/frame_codec.h"
#include "net/message_queue.h"

namespace Pexa {

class ErlConnect : public Connect {
 public:
  static constexpr int32_t defaultWaitBcQueueSize = 20;
  static constexpr int32_t defaultBcSize = 10;

  struct WaitBcStruct {
    int32_t mCmd = 0;
    int32_t mNumber = 0;
    int32_t Cmd() const { return mCmd; }
    int32_t Number() const { return mNumber; }
  };

  // The next request number: -2, -3, ... -32767, then -2 again; 0, -1 and positive numbers never
  // come. One counter for all links. Main thread.
  static int32_t SerialNumber();

  using Connect::Connect;

  using Connect::Send;
  // Packs a frame with the link's default flags and sends it.
  void Send(ByteView bytes, int32_t cmd, int32_t number) override;
  // Packs and sends a frame. A scrambled request before certification is dropped, since it would
  // put the two key streams out of step; a frame the link cannot send is dropped after packing,
  // so its key has been used. Throws RangeError for a payload too large for a frame. Main thread.
  void Send(ByteView bytes, int32_t cmd, int32_t number, bool isCode, bool isCrc, bool isCompress);
  // The frame Send would send; valid until the next Pack. Throws StateError for a scrambled
  // frame before certification. Main thread.
  ByteView Pack(ByteView bytes, int32_t cmd, int32_t number, bool isCode, bool isCrc,
                bool isCompress);
  Bytes Compress(ByteView input) { return codec_.Compress(input); }
  Bytes Decompress(ByteView input) { return codec_.Decompress(input); }

  // Seeds both key streams, marks the link certified and queues the ready notice: command 0,
  // number 0, no payload. Reading thread.
  void Certify(ByteView bytes) override;
  // Decodes the body just read; the message joins the queue with the others of its read.
  // Reading thread.
  void UnPack() override;
  // Appends to the receive queue, which has no bound. Any thread; it never waits for the pump.
  void AddWaitBcQueue(int32_t cmd, int32_t number, std::optional<Bytes> bytes);

  // The socket's pump, then at most BcSize messages to the handler; a negative BcSize sets no
  // limit. The handler runs under the queue lock and may send, open and close links, this one
  // too. What it throws passes to the caller; the message it was given is consumed.
  void Receive() override;
  // Hands every queued message over.
  void ReceiveAll() override;
  void CloseConnect() override { close(); }
  // Dispose, then drops the queued messages and releases the zlib streams.
  void close();

  int32_t WaitBcSize() const { return mWaitBcSize; }
  void SetWaitBcSize(int32_t value) { mWaitBcSize = value; }
  int32_t BcSize() const { return mBcSize; }
  void SetBcSize(int32_t value) { mBcSize = value; }
  void SetDefCode(bool value) { mDefCode = value; }
  void SetDefCrc(bool value) { mDefCrc = value; }
  void SetDefCompress(bool value) { mDefCompress = value; }
  // Active and certified.
  bool isActive() const { return Active() && IsCertify(); }

  bool mDefCode = false;
  bool mDefCrc = false;
  bool mDefCompress = true;

 protected:
  bool HasUndelivered() const override;
  // Also forgets the send key stream and the compressor; the receive side starts afresh with
  // the next certify frame. The queue is kept.
  void ForgetConnection() override;
  // Passes the messages decoded so far to the pump.
  void FramesTaken() override;
  std::string_view ClassName() const override { return "ErlConnect"; }

 private:
  // Hands over up to `limit` messages; a negative limit sets none.
  void HandOver(int64_t limit);

  Net::FrameCodec codec_;
  // Only the capacity the queue first had; the queue sets none.
  int32_t mWaitBcSize = defaultWaitBcQueueSize;
  int32_t mBcSize = defaultBcSize;
  // The queue that the pump hands over from, under the queue lock, which the handler holds.
  mutable std::recursive_mutex mWaitBcQueueLock;
  Net::MessageQueue mWaitBcQueue;
  // What the reading thread has queued since the pump last took it, under a lock that no one
  // holds for longer than a move: the reading thread never waits for a handler. The pump takes
  // this lock inside the queue lock.
  mutable std::mutex arrived_lock_;
  Net::MessageQueue arrived_;
  // The array the pump hands the payloads over in, reused from one pump to the next.
  Bytes handed_;
  // Reading thread: decoded and not yet queued, and the array each payload is decoded into.
  Net::MessageQueue decoded_;
  Bytes decoding_;
};

}  // namespace Pexa
