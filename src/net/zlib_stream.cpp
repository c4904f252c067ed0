/*
 * Compresses and inflates whole payloads in memory, each object keeping one z_stream from
 * constructor to destructor. Both loops work in rounds: hand zlib the remaining input and the free
 * output, run it once, then take what was consumed and produced from the drop in avail_in and
 * avail_out. A call that throws midway needs no cleanup, because the next call begins with a
 * reset.
 */
#include "net/zlib_stream.h"

#include <algorithm>
#include <limits>

#include <zlib.h>

#include "base/error.h"

namespace Pexa::Net {

namespace {

constexpr size_t kFirstOutput = 256;

// zlib counts in unsigned int; larger inputs are fed in pieces.
uInt Chunk(size_t size) {
  return static_cast<uInt>(std::min<size_t>(size, std::numeric_limits<uInt>::max()));
}

void SetInput(z_stream& z, ByteView input) {
  // zlib declares next_in without const by default, but does not write through it.
  z.next_in = const_cast<Bytef*>(input.data());
  z.avail_in = Chunk(input.size());
}

// Gives zlib the free space of `out` after `used` bytes, growing it first when it is full.
void SetOutput(z_stream& z, Bytes& out, size_t used, size_t limit) {
  // Sizes run 256, 512, 1024 and so on, capped at the limit: with a limit of 300 they are 256,
  // then 300. The caller must come with used below limit, or zlib would get no space.
  if (used == out.size()) out.resize(std::min(std::max(kFirstOutput, out.size() * 2), limit));
  z.next_out = out.data() + used;
  z.avail_out = Chunk(out.size() - used);
}

}  // namespace

struct Deflater::Stream {
  z_stream z{};
};

Deflater::Deflater() : stream_(std::make_unique<Stream>()) {
  if (deflateInit2(&stream_->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw IoError("cannot start a deflate stream");
  }
}

Deflater::~Deflater() { deflateEnd(&stream_->z); }

Bytes Deflater::Compress(ByteView input) {
  z_stream& z = stream_->z;
  deflateReset(&z);
  Bytes out(deflateBound(&z, Chunk(input.size())));
  size_t used = 0;
  for (;;) {
    SetInput(z, input);
    SetOutput(z, out, used, std::numeric_limits<size_t>::max());
    const uInt given_in = z.avail_in;
    const uInt given_out = z.avail_out;
    // Z_FINISH may go only with the final piece; sent earlier, it would end the stream before the
    // rest of the input.
    const bool last = given_in == input.size();
    const int status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
    input = input.subspan(given_in - z.avail_in);
    used += given_out - z.avail_out;
    if (status == Z_STREAM_END) break;
    // Z_BUF_ERROR only means that no progress was possible this round; the next one offers more
    // space.
    if (status != Z_OK && status != Z_BUF_ERROR) throw IoError("deflate failed: {}", status);
  }
  out.resize(used);
  return out;
}

struct Inflater::Stream {
  z_stream z{};
};

Inflater::Inflater() : stream_(std::make_unique<Stream>()) {
  if (inflateInit2(&stream_->z, MAX_WBITS) != Z_OK) throw IoError("cannot start an inflate stream");
}

Inflater::~Inflater() { inflateEnd(&stream_->z); }

Bytes Inflater::Decompress(ByteView input, size_t limit) {
  z_stream& z = stream_->z;
  inflateReset(&z);
  Bytes out;
  size_t used = 0;
  for (;;) {
    if (used == limit) {
      // Full: the stream may still end here, with no further output.
      uint8_t probe = 0;
      SetInput(z, input);
      z.next_out = &probe;
      z.avail_out = 1;
      // One spare byte lets inflate reach the end of a stream that holds exactly `limit` bytes. If
      // the byte gets filled, there was more output. A limit of 0 comes here in the first round.
      if (inflate(&z, Z_NO_FLUSH) == Z_STREAM_END && z.avail_out == 1) break;
      throw FormatError("the payload inflates to more than {} bytes", limit);
    }
    SetInput(z, input);
    SetOutput(z, out, used, limit);
    const uInt given_in = z.avail_in;
    const uInt given_out = z.avail_out;
    const int status = inflate(&z, Z_NO_FLUSH);
    input = input.subspan(given_in - z.avail_in);
    used += given_out - z.avail_out;
    if (status == Z_STREAM_END) break;
    // With output space left and no input, zlib can only be waiting for bytes that never came.
    // Empty input ends here too.
    if (status == Z_BUF_ERROR && input.empty() && z.avail_out != 0) {
      throw FormatError("the compressed payload is cut short");
    }
    if (status != Z_OK && status != Z_BUF_ERROR) {
      // A stream that asks for a preset dictionary also lands here, and zlib sets no msg for that.
      throw FormatError("the compressed payload is corrupt: {}", z.msg ? z.msg : "zlib error");
    }
  }
  out.resize(used);
  return out;
}

}  // namespace Pexa::Net
