// Adler-32, the frame checksum, and CRC-32 (zip's and PNG's). Any thread.
#pragma once

#include <array>
#include <cstdint>

#include "base/bytes.h"

namespace Pexa::QuolvanCore {

namespace ChecksumUtil {

// Over the `len` bytes from `start`. No bytes give 1, and so does a range whose end does not fit
// into 32 bits. Throws RangeError for a range that runs past the array.
uint32_t Adler32(ByteView bytes, uint32_t start, uint32_t len);
inline uint32_t Adler32(ByteView bytes) {
  return Adler32(bytes, 0, static_cast<uint32_t>(bytes.size()));
}

// Over the bytes from `start` up to, not including, the end index `len`; 0 when `start` is not
// below it. Throws RangeError for an end past the array.
uint32_t Crc32(ByteView bytes, uint32_t start, uint32_t len);

// The 256 entries of the reflected polynomial 0xEDB88320, as Crc32 uses them.
const std::array<uint32_t, 256>& MakeCrcTable();

}  // namespace ChecksumUtil

}  // namespace Pexa::QuolvanCore
