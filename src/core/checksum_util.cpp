/*
 * Computes both checksums with zlib after checking the range through Range. The third argument
 * differs: Adler32 takes a count, Crc32 an end index.
 */
#include "core/checksum_util.h"

#include <algorithm>

#include <zlib.h>

#include "core/bytes_utils.h"

namespace Pexa::QuolvanCore::ChecksumUtil {

namespace {

// zlib takes its lengths as unsigned int, which holds any 32-bit count.
const Bytef* Range(ByteView bytes, uint32_t start, uint32_t count) {
  return BytesUtils::Detail::At(bytes, start, count);
}

}  // namespace

uint32_t Adler32(ByteView bytes, uint32_t start, uint32_t len) {
  const auto initial = static_cast<uint32_t>(adler32(0, Z_NULL, 0));
  // Added in 64 bits, as a 32-bit sum could wrap to a small end and pass.
  if (len == 0 || static_cast<uint64_t>(start) + len > UINT32_MAX) return initial;
  return static_cast<uint32_t>(adler32(initial, Range(bytes, start, len), len));
}

uint32_t Crc32(ByteView bytes, uint32_t start, uint32_t len) {
  if (start >= len) return 0;
  // From 4 to 10 this covers six bytes, indexes 4 to 9.
  const uint32_t count = len - start;
  return static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), Range(bytes, start, count), count));
}

const std::array<uint32_t, 256>& MakeCrcTable() {
  // Built once, on the first call; C++ makes that initialization thread-safe.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> entries{};
    std::ranges::transform(std::span(get_crc_table(), entries.size()), entries.begin(),
                           [](auto entry) { return static_cast<uint32_t>(entry); });
    return entries;
  }();
  return table;
}

}  // namespace Pexa::QuolvanCore::ChecksumUtil
