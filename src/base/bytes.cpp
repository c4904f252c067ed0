/*
 * Writes bytes as hex or Base64 text and reads Base64 back, with OpenSSL doing the block coding
 * and the checks around it setting the sizes.
 */
#include "base/bytes.h"

#include <utility>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "base/error.h"
#include "base/text.h"

namespace Pexa {
namespace {

// OpenSSL takes and returns lengths as int; the doubling leaves room for encoded text, which is a
// third longer than its bytes.
int Base64Length(size_t size) {
  if (!std::in_range<int>(size * 2)) throw RangeError("{} bytes are too many for Base64", size);
  return static_cast<int>(size);
}

}  // namespace

std::string ToHex(ByteView bytes) { return fmt::format("{:02x}", fmt::join(bytes, "")); }

std::string ToBase64(ByteView bytes) {
  const int length = Base64Length(bytes.size());
  // Four bytes give (4 + 2) / 3 * 4 = 8 characters. EVP_EncodeBlock also writes a closing zero,
  // which lands on the string's own terminator.
  std::string text((bytes.size() + 2) / 3 * 4, '\0');
  EVP_EncodeBlock(reinterpret_cast<uint8_t*>(text.data()), bytes.data(), length);
  return text;
}

Bytes FromBase64(std::string_view text) {
  std::string digits(text);
  std::erase_if(digits, IsAsciiSpace);
  if (digits.empty()) return {};

  // OpenSSL decodes "=" as a zero wherever it stands and drops a trailing "-", so the shape is
  // checked here.
  const size_t end = digits.find_last_not_of('=') + 1;
  // For "TQ==", end is 2 and padding 2: the decoder fills 3 bytes and the resize below leaves 1.
  const size_t padding = digits.size() - end;
  Bytes bytes(digits.size() / 4 * 3);
  if (digits.size() % 4 != 0 || padding > 2 || digits.find_first_of("=-") < end ||
      std::cmp_not_equal(
          EVP_DecodeBlock(bytes.data(), AsBytes(digits).data(), Base64Length(digits.size())),
          bytes.size())) {
    throw FormatError("the text is not valid Base64");
  }
  bytes.resize(bytes.size() - padding);
  return bytes;
}

}  // namespace Pexa
