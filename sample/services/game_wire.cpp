#include "services/game_wire.h"

#include <zlib.h>

#include "base/error.h"

namespace Pexa::StandIn {

namespace {

constexpr uint8_t kScrambled = 0x08;
constexpr uint8_t kChecksum = 0x04;
constexpr uint8_t kDeflated = 0x02;
constexpr size_t kDeflateFrom = 64;

void PutBigEndian(uint32_t value, size_t width, Bytes& out) {
  for (size_t shift = width * 8; shift > 0; shift -= 8) {
    out.push_back(static_cast<uint8_t>(value >> (shift - 8)));
  }
}

uint32_t BigEndian(ByteView bytes, size_t at, size_t width) {
  if (bytes.size() < at + width) throw FormatError("a body of {} bytes is cut short", bytes.size());
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) value = (value << 8) | bytes[at + i];
  return value;
}

// One step of the generator, in the wrapping arithmetic of 32-bit words.
uint32_t Step(uint32_t word) {
  const auto s = static_cast<int32_t>(word ^ 123459876U);
  const int32_t k = s / 127773;
  uint32_t r = static_cast<uint32_t>(s) * 16807U - static_cast<uint32_t>(k) * 2147483647U;
  if (static_cast<int32_t>(r) < 0) r += 2147483647U;
  return r;
}

uint32_t Adler(ByteView bytes) {
  return static_cast<uint32_t>(
      adler32(adler32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

Bytes Deflate(ByteView payload) {
  uLongf size = compressBound(static_cast<uLong>(payload.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, payload.data(), static_cast<uLong>(payload.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw IoError("zlib could not deflate {} bytes", payload.size());
  }
  out.resize(size);
  return out;
}

Bytes Inflate(ByteView stream) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw IoError("zlib could not start inflating");
  Bytes out;
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  int status = Z_OK;
  while (status == Z_OK) {
    const size_t done = out.size();
    out.resize(done + 64 * 1024);
    z.next_out = out.data() + done;
    z.avail_out = static_cast<uInt>(out.size() - done);
    status = inflate(&z, Z_NO_FLUSH);
    out.resize(out.size() - z.avail_out);
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) throw FormatError("a deflated payload does not inflate");
  return out;
}

void Scramble(std::span<uint8_t> bytes, const std::array<uint8_t, 32>& key) {
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= key[i % key.size()];
}

}  // namespace

KeyStream::KeyStream(int32_t seed, const std::vector<int32_t>& addends) {
  if (addends.size() != words_.size()) {
    throw ArgumentError("a key schedule has 8 addends, not {}", addends.size());
  }
  uint32_t previous = static_cast<uint32_t>(seed);
  for (size_t i = 0; i < words_.size(); ++i) {
    previous = words_[i] = Step(previous + static_cast<uint32_t>(addends[i]));
  }
}

std::array<uint8_t, 32> KeyStream::Next() {
  std::array<uint8_t, 32> key{};
  for (size_t i = 0; i < words_.size(); ++i) {
    words_[i] = Step(words_[i]);
    for (size_t byte = 0; byte < 4; ++byte) {
      key[i * 4 + byte] = static_cast<uint8_t>(words_[i] >> (24 - byte * 8));
    }
  }
  return key;
}

GameWire::GameWire(int32_t client_send_seed, int32_t client_receive_seed,
                   const std::vector<int32_t>& addends)
    : to_client_(client_receive_seed, addends), from_client_(client_send_seed, addends) {}

Bytes GameWire::CertifyFrame(int32_t client_send_seed, int32_t client_receive_seed) {
  Bytes frame;
  PutBigEndian(8, 4, frame);
  PutBigEndian(static_cast<uint32_t>(client_send_seed), 4, frame);
  PutBigEndian(static_cast<uint32_t>(client_receive_seed), 4, frame);
  return frame;
}

void GameWire::Pack(const GameFrame& frame, Bytes& out) {
  const bool deflated = frame.compressed && frame.payload.size() >= kDeflateFrom;
  const Bytes payload = deflated ? Deflate(frame.payload) : frame.payload;
  const size_t start = out.size();
  PutBigEndian(static_cast<uint32_t>(5 + (frame.checksummed ? 4 : 0) + payload.size()), 4, out);
  PutBigEndian(static_cast<uint32_t>(frame.cmd), 2, out);
  PutBigEndian(static_cast<uint32_t>(frame.number), 2, out);
  out.push_back(static_cast<uint8_t>((frame.scrambled ? kScrambled : 0) |
                                     (frame.checksummed ? kChecksum : 0) |
                                     (deflated ? kDeflated : 0)));
  if (frame.checksummed) PutBigEndian(Adler(payload), 4, out);
  out.insert(out.end(), payload.begin(), payload.end());
  if (frame.scrambled) Scramble(std::span(out).subspan(start + 9), to_client_.Next());
}

std::vector<GameFrame> GameWire::Feed(ByteView bytes) {
  incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
  std::vector<GameFrame> frames;
  size_t used = 0;
  while (incoming_.size() - used >= 4) {
    const uint32_t length = BigEndian(incoming_, used, 4);
    if (incoming_.size() - used - 4 < length) break;
    frames.push_back(Unpack(ByteView(incoming_).subspan(used + 4, length)));
    used += 4 + length;
  }
  incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<ptrdiff_t>(used));
  return frames;
}

GameFrame GameWire::Unpack(ByteView body) {
  const uint8_t flags = static_cast<uint8_t>(BigEndian(body, 4, 1));
  if ((flags & ~(kScrambled | kChecksum | kDeflated)) != 0) {
    throw FormatError("the client sent the flags {:#04x}", flags);
  }
  GameFrame frame{.cmd = static_cast<int32_t>(BigEndian(body, 0, 2)),
                  .number = static_cast<int16_t>(BigEndian(body, 2, 2)),
                  .scrambled = (flags & kScrambled) != 0,
                  .checksummed = (flags & kChecksum) != 0,
                  .compressed = (flags & kDeflated) != 0};
  Bytes rest(body.begin() + 5, body.end());
  if (frame.scrambled) Scramble(rest, from_client_.Next());
  ByteView payload = rest;
  if (frame.checksummed) {
    const uint32_t sent = BigEndian(rest, 0, 4);
    payload = payload.subspan(4);
    if (sent != Adler(payload)) {
      throw FormatError("the checksum {:08x} is not that of the payload, {:08x}", sent,
                        Adler(payload));
    }
  }
  frame.payload = frame.compressed ? Inflate(payload) : ToBytes(payload);
  return frame;
}

}  // namespace Pexa::StandIn
