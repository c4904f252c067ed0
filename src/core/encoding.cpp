/*
 * Converts text between UTF-8 and other encodings through the system's iconv. Both free functions
 * map the caller's encoding name through ConverterName, open a Converter for that one call and run
 * the whole input through it. The Encoding methods pass only their name on, so GetBytes never
 * writes the preamble itself. As no converter outlives its call, threads share nothing here but
 * the constant Encoding objects.
 */
#include "core/encoding.h"

#include <cerrno>
#include <cstring>

#include <iconv.h>

#include "base/error.h"
#include "base/text.h"

namespace Pexa::QuolvanCore {

namespace {

class Converter {
 public:
  // An empty name would mean the locale's encoding, which nothing here depends on.
  Converter(std::string_view to, std::string_view from)
      : handle_(to.empty() || from.empty()
                    ? Invalid()
                    : iconv_open(std::string(to).c_str(), std::string(from).c_str())) {
    // Throwing here means that the destructor does not run, so iconv_close only ever gets an open
    // handle.
    if (handle_ == Invalid()) {
      throw FormatError("no conversion from {} to {}", from.empty() ? "?" : from, to);
    }
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { iconv_close(handle_); }

  // Converts all of `input`, then writes what a stateful encoding still owes.
  Bytes Convert(ByteView input) {
    // A starting size, not a limit: three input bytes get 28, and an empty input still gets 16 for
    // a closing sequence.
    Bytes output(input.size() * 4 + 16);
    size_t written = 0;
    char* in = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
    size_t in_left = input.size();
    const auto run = [&](char** from, size_t* from_left) {
      while (true) {
        // Worked out anew on each pass, because the resize below may move the buffer.
        char* out = reinterpret_cast<char*>(output.data() + written);
        size_t out_left = output.size() - written;
        const size_t result = iconv(handle_, from, from_left, &out, &out_left);
        written = output.size() - out_left;
        if (result != static_cast<size_t>(-1)) return;
        // E2BIG only says that the output is full: iconv has already advanced the input and
        // `written` counts what was stored, so the loop resumes there with twice the room. Other
        // errors, such as a character cut off at the end of the input, throw.
        if (errno != E2BIG) {
          throw FormatError("the text cannot be converted at byte {}: {}", input.size() - in_left,
                            std::strerror(errno));
        }
        output.resize(output.size() * 2);
      }
    };
    run(&in, &in_left);
    run(nullptr, nullptr);
    output.resize(written);
    return output;
  }

 private:
  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }

  iconv_t handle_;
};

// iconv takes "UTF-16" and "UTF-32" to mean a byte-order mark and the host's order, and knows no
// "unicode"; to the game's peers these names mean little-endian without a mark, both ways.
std::string_view ConverterName(std::string_view encoding) {
  if (EqualsIgnoreCase(encoding, "UTF-16") || EqualsIgnoreCase(encoding, "unicode")) {
    return "UTF-16LE";
  }
  if (EqualsIgnoreCase(encoding, "UTF-32")) return "UTF-32LE";
  return encoding;
}

}  // namespace

// For example, "A" in "UTF-16" gives the two bytes 41 00.
Bytes EncodeText(std::string_view text, std::string_view encoding) {
  return Converter(ConverterName(encoding), "UTF-8").Convert(AsBytes(text));
}

std::string DecodeText(ByteView bytes, std::string_view encoding) {
  const Bytes utf8 = Converter("UTF-8", ConverterName(encoding)).Convert(bytes);
  return std::string(AsText(utf8));
}

Bytes Encoding::GetBytes(std::string_view text) const { return EncodeText(text, name); }
std::string Encoding::GetString(ByteView bytes) const { return DecodeText(bytes, name); }

const Encoding& Encoding::UTF8() {
  static const Encoding encoding{"UTF-8", {0xEF, 0xBB, 0xBF}};
  return encoding;
}
const Encoding& Encoding::Unicode() {
  static const Encoding encoding{"UTF-16LE", {0xFF, 0xFE}};
  return encoding;
}
const Encoding& Encoding::BigEndianUnicode() {
  static const Encoding encoding{"UTF-16BE", {0xFE, 0xFF}};
  return encoding;
}
const Encoding& Encoding::UTF32() {
  // This mark begins with the whole UTF-16LE mark, so code that recognises marks has to test this
  // one first.
  static const Encoding encoding{"UTF-32LE", {0xFF, 0xFE, 0x00, 0x00}};
  return encoding;
}

}  // namespace Pexa::QuolvanCore
