/*
 * Turns messages into frames and frame bodies back into messages for one link. Pack deflates,
 * checksums and then scrambles; UnPack undoes this in the opposite order, and both step their key
 * state once per scrambled frame, so the two ends stay aligned only while frames are handled in
 * sending order. Certify creates the key states and ForgetSendState drops the sending half. The
 * zlib streams are made on first use and sit behind one lock per direction, while the key states
 * and the send buffer have no lock and rely on the thread split.
 */
#include "net/frame_codec.h"

#include <limits>

#include "base/error.h"
#include "core/bytes_utils.h"
#include "core/checksum_util.h"
#include "engine/deployment_settings.h"

namespace Pexa::Net {

namespace PkCodeUtils = QuolvanCore::PkCodeUtils;

// A negative setting counts as 0; cast directly to size_t it would become an enormous limit.
size_t MaxFrameBytes() {
  return static_cast<size_t>(std::max<int64_t>(0, Engine::Settings().maxFrameBytes));
}

ByteView FrameCodec::Pack(ByteView bytes, int32_t cmd, int32_t number, bool isCode, bool isCrc,
                          bool isCompress) {
  if (isCode && !IsCertified()) {
    throw StateError("a scrambled frame cannot be sent before the server has certified the link");
  }
  // The buffer is reused, which is why a view returned by an earlier Pack dies here.
  if (mSendBuffer) {
    mSendBuffer->Clear();
  } else {
    mSendBuffer.emplace(QuolvanCore::ByteBuffer::capacity);
  }

  Bytes deflated;
  ByteView payload = bytes;
  // The size before deflating decides: 63 bytes go out plain even when compression is asked for,
  // 64 are deflated. The flag written below follows this result, not the request.
  const bool compressed = isCompress && payload.size() >= kCompressThreshold;
  // payload is only a view, so deflated has to own the bytes until they are copied into the frame.
  if (compressed) payload = deflated = Compress(payload);

  const size_t checked = (isCrc ? 4 : 0) + payload.size();
  // Compared as size_t before narrowing, with room left for the 9 header bytes, so the int32_t
  // sums below cannot overflow.
  if (checked >
      static_cast<size_t>(std::numeric_limits<int32_t>::max() - kHeadLength - kFixedHeader)) {
    throw RangeError("a payload of {} bytes does not fit into a frame", payload.size());
  }
  const auto length = static_cast<int32_t>(checked);
  QuolvanCore::ByteBuffer& frame = *mSendBuffer;
  frame.SetCapacity(length + kHeadLength + kFixedHeader);
  // The length field does not count itself: a 10-byte plain payload with a checksum gives length
  // 14, a field of 19 and a frame of 23 bytes.
  frame.WriteInt(length + kFixedHeader);
  frame.WriteShort(cmd);
  frame.WriteShort(number);
  frame.WriteByte((isCode ? kScrambled : 0) | (isCrc ? kChecksummed : 0) |
                  (compressed ? kCompressed : 0));
  if (isCrc) frame.WriteInt(static_cast<int32_t>(QuolvanCore::ChecksumUtil::Adler32(payload)));
  frame.WriteBytes(payload);

  // Scrambling comes last and starts at byte 9: the receiver must read the flags before it knows
  // that a key is needed. The checksum is covered too. As the size check is already past, an
  // oversized payload uses up no key.
  if (isCode) {
    PkCodeUtils::NextPk(*mSendPkCode, mNextSPkCode);
    PkCodeUtils::Code(frame.GetArray(), kHeadLength + kFixedHeader, length, mNextSPkCode);
  }
  return std::as_const(frame).GetArray().first(static_cast<size_t>(frame.Top()));
}

void FrameCodec::Certify(ByteView body) {
  // Both seeds are read before any state changes, so a body that is too short leaves the codec as
  // it was.
  const int32_t seed_send = QuolvanCore::BytesUtils::ReadInt(body, 0);
  const int32_t seed_receive = QuolvanCore::BytesUtils::ReadInt(body, 4);
  mSendPkCode = PkCodeUtils::GetPkCode(seed_send);
  mReceivePkCode = PkCodeUtils::GetPkCode(seed_receive);
  mNextRPkCode.fill(0);
  {
    const std::scoped_lock lock(mDecompressLock);
    mDeCompressBuffer.reset();
  }
  // Stored last, with release order: a sender that sees true through IsCertified also sees the
  // finished send key state.
  certified_.store(true, std::memory_order_release);
}

// Leaves the receive key state and the inflate stream alone, since they belong to the reading
// thread; the next Certify replaces them.
void FrameCodec::ForgetSendState() {
  certified_.store(false, std::memory_order_release);
  mSendPkCode.reset();
  mNextSPkCode.fill(0);
  const std::scoped_lock lock(mCompressLock);
  mCompressBuffer.reset();
}

Message FrameCodec::UnPack(QuolvanCore::ByteBuffer& body) {
  Message message = UnPack(body.GetArray().subspan(static_cast<size_t>(body.Position()),
                                                   static_cast<size_t>(body.Length())));
  body.SetPosition(body.Top());
  return message;
}

Message FrameCodec::UnPack(std::span<uint8_t> body, Bytes storage) {
  namespace BytesUtils = QuolvanCore::BytesUtils;
  Message message;
  message.cmd = BytesUtils::ReadUnsignedShort(body, 0);
  // Signed, unlike the command: the bytes FF FE come back as -2, not 65534.
  message.number = BytesUtils::ReadShort(body, 2);
  const uint8_t flags = BytesUtils::ReadByte(body, 4);
  // The read of byte 4 has already rejected a body under 5 bytes; subspan itself checks nothing.
  std::span<uint8_t> rest = body.subspan(kFixedHeader);
  if ((flags & kScrambled) != 0) {
    if (!mReceivePkCode) throw StateError("a scrambled frame arrived before the certify frame");
    PkCodeUtils::NextPk(*mReceivePkCode, mNextRPkCode);
    PkCodeUtils::Code(rest, 0, static_cast<int32_t>(rest.size()), mNextRPkCode);
  }
  if ((flags & kChecksummed) != 0) {
    BytesUtils::ReadInt(rest, 0);  // skipped, but it must be there
    rest = rest.subspan(4);
  }
  if ((flags & kCompressed) != 0) {
    message.payload = Decompress(rest);
  } else {
    storage.assign(rest.begin(), rest.end());
    message.payload = std::move(storage);
  }
  return message;
}

Bytes FrameCodec::Compress(ByteView input) {
  const std::scoped_lock lock(mCompressLock);
  if (!mCompressBuffer) mCompressBuffer.emplace();
  return mCompressBuffer->Compress(input);
}

Bytes FrameCodec::Decompress(ByteView input) {
  const std::scoped_lock lock(mDecompressLock);
  if (!mDeCompressBuffer) mDeCompressBuffer.emplace();
  return mDeCompressBuffer->Decompress(input, MaxFrameBytes());
}

// The two locks are taken one after the other, never together, so no lock order arises. Keys and
// certification stay.
void FrameCodec::Close() {
  {
    const std::scoped_lock lock(mDecompressLock);
    mDeCompressBuffer.reset();
  }
  const std::scoped_lock lock(mCompressLock);
  mCompressBuffer.reset();
}

}  // namespace Pexa::Net
