// The game-server frame format, and the codec state of one link.
//
// A frame is a 4-byte big-endian length and a body of that many bytes. A message body is the
// command (16 bits), the request number (16 bits), a flags byte, the Adler-32 checksum when flag
// 0x04 is set, and the payload, deflated when flag 0x02 is set. With flag 0x08 everything after
// the flags byte is XORed with the next key of its direction's key stream. The first frame a
// server sends is the certify frame instead: the seeds of the client's send and receive streams.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "base/bytes.h"
#include "core/byte_buffer.h"
#include "net/pk_code_utils.h"
#include "net/zlib_stream.h"

namespace Pexa::Net {

inline constexpr int32_t kHeadLength = 4;         // the length field
inline constexpr int32_t kFixedHeader = 5;        // cmd, number and flags
inline constexpr size_t kCompressThreshold = 64;  // the smallest payload that is deflated

enum FrameFlag : uint8_t {
  kScrambled = 0x08,
  kChecksummed = 0x04,
  kCompressed = 0x02,
};

// A decoded message. The ready notice after certification is command 0, number 0, no payload.
struct Message {
  int32_t cmd = 0;
  int32_t number = 0;
  std::optional<Bytes> payload;
};

// The codec state of one link: both key streams, the reused send buffer and the two zlib
// streams. Packing is for the one thread that sends; certifying and unpacking are for the one
// thread that reads; Compress, Decompress and Close may come from either, each under its lock.
class FrameCodec {
 public:
  // Builds one frame in the send buffer and returns it; valid until the next Pack. Throws
  // StateError for a scrambled frame before certification, which would leave the two ends' key
  // streams out of step, and RangeError for a payload too large for a frame.
  ByteView Pack(ByteView bytes, int32_t cmd, int32_t number, bool isCode, bool isCrc,
                bool isCompress);

  // Seeds both key streams from the certify frame's body, and starts a fresh inflate stream.
  // Throws RangeError when it holds fewer than 8 bytes.
  void Certify(ByteView body);
  // Forgets the certification, the send key stream and the deflate stream, for a new connection
  // whose certify frame has not come yet. The thread that packs.
  void ForgetSendState();
  // Whether Certify has run; a sender may read it while the reader certifies.
  bool IsCertified() const { return certified_.load(std::memory_order_acquire); }

  // Decodes the message body in [Position, Top) of `body`, unscrambling it in place. The checksum
  // is skipped, not compared. Throws RangeError for a body shorter than its flags say, FormatError
  // for a payload that does not inflate within the frame limit.
  Message UnPack(QuolvanCore::ByteBuffer& body);
  // The same for a whole body; its bytes are unscrambled in place. An uncompressed payload is
  // copied into `storage`, whose room is reused.
  Message UnPack(std::span<uint8_t> body, Bytes storage = {});

  Bytes Compress(ByteView input);
  // Throws FormatError as Inflater::Decompress does, with the deployment's frame limit.
  Bytes Decompress(ByteView input);

  // Releases both zlib streams; a later use makes new ones.
  void Close();

 private:
  std::optional<QuolvanCore::PkCodeUtils::PkState> mSendPkCode;
  std::optional<QuolvanCore::PkCodeUtils::PkState> mReceivePkCode;
  std::array<uint8_t, QuolvanCore::PkCodeUtils::kKeyBytes> mNextSPkCode{};
  std::array<uint8_t, QuolvanCore::PkCodeUtils::kKeyBytes> mNextRPkCode{};
  std::atomic<bool> certified_ = false;

  std::optional<QuolvanCore::ByteBuffer> mSendBuffer;

  std::mutex mCompressLock;
  std::optional<Deflater> mCompressBuffer;
  std::mutex mDecompressLock;
  std::optional<Inflater> mDeCompressBuffer;
};

// The deployment's frame limit, in bytes.
size_t MaxFrameBytes();

}  // namespace Pexa::Net
