/*
 * Holds the parts of the byte-array helpers that are not inline: failure, rounding and UTF-8 text.
 * Text in 16-bit units is cut out by Units, converted to UTF-8 and passed to the 8-bit overloads.
 * Ranges are checked by Detail::At before a byte is stored.
 */
#include "core/bytes_utils.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "base/text.h"

namespace Pexa::QuolvanCore::BytesUtils {

namespace Detail {

void FailIndex(size_t size, int64_t index, size_t count) {
  throw RangeError("{} bytes at index {} do not fit into an array of {}", count, index, size);
}

int32_t RoundToInt32(double value) {
  const double rounded = std::nearbyint(value);  // the default rounding mode: halves to even
  // Written as a negated range test because comparisons with NaN are false, so NaN fails too. 2.5
  // gives 2 and 3.5 gives 4.
  if (!(rounded >= INT32_MIN && rounded <= INT32_MAX)) {
    throw RangeError("{} does not fit into a 32-bit integer", value);
  }
  return static_cast<int32_t>(rounded);
}

}  // namespace Detail

namespace {

std::u16string_view Units(std::u16string_view chars, int32_t index, int32_t len) {
  // Must precede the cast to size_t, which would turn -1 into a huge count.
  if (len < 0) throw RangeError("a negative count of units: {}", len);
  return {Detail::At(std::span(chars), index, static_cast<size_t>(len)), static_cast<size_t>(len)};
}

}  // namespace

int32_t GetUtfLength(std::u16string_view chars, int32_t index, int32_t len) {
  return GetUtfLength(ToUtf8(Units(chars, index, len)));
}

void WriteUtf(std::string_view str, std::span<uint8_t> data, int32_t pos) {
  std::ranges::copy(AsBytes(str), Detail::At(data, pos, str.size()));
}

void WriteUtf(std::u16string_view chars, int32_t index, int32_t len, std::span<uint8_t> data,
              int32_t pos) {
  WriteUtf(ToUtf8(Units(chars, index, len)), data, pos);
}

std::string ReadUtf(ByteView data) { return ToValidUtf8(AsText(data)); }

std::string ReadUtf(ByteView data, int32_t pos, int32_t length) {
  if (length < 0) throw RangeError("a negative count of bytes: {}", length);
  return ReadUtf(
      ByteView(Detail::At(data, pos, static_cast<size_t>(length)), static_cast<size_t>(length)));
}

}  // namespace Pexa::QuolvanCore::BytesUtils
