// Reusable zlib streams for game-server payloads. Every payload is one complete, independent zlib
// stream (RFC 1950), so a stream is reset, not rebuilt, before each one. One thread at a time.
#pragma once

#include <cstddef>
#include <memory>

#include "base/bytes.h"

namespace Pexa::Net {

// Deflates at zlib's default level with its default window and memory.
class Deflater {
 public:
  Deflater();
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // A new array with the whole stream for `input`. Throws IoError when zlib fails.
  Bytes Compress(ByteView input);

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
};

class Inflater {
 public:
  Inflater();
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // What inflating `input` gives. Throws FormatError for a corrupt or truncated stream and for
  // one that would inflate to more than `limit` bytes; no more than `limit` bytes are ever
  // allocated. Bytes after the end of the stream are ignored.
  Bytes Decompress(ByteView input, size_t limit);

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
};

}  // namespace Pexa::Net
