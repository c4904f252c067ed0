// Packing and unpacking one 1 KiB message with compression, checksum and key stream, against
// deflating and inflating it with zlib alone, its two streams reused as the codec reuses its own.
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "core/bytes_utils.h"
#include "net/frame_codec.h"
#include "support/rows.h"

namespace Pexa::Net {
namespace {

// A message as a game sends one: field names and numbers, compressible but not trivially.
Bytes Payload() {
  std::string text;
  for (int i = 0; text.size() < 1024; ++i) {
    text += "{\"unit\":" + std::to_string(i * 7919 % 1000) +
            ",\"hp\":" + std::to_string(i * 104729 % 5000) + "}";
  }
  text.resize(1024);
  return ToBytes(AsBytes(text));
}

Bytes Seeds(int32_t send, int32_t receive) {
  Bytes body(8);
  QuolvanCore::BytesUtils::WriteInt(send, body, 0);
  QuolvanCore::BytesUtils::WriteInt(receive, body, 4);
  return body;
}

void CodecPackUnpack(benchmark::State& state) {
  const Bytes payload = Payload();
  FrameCodec client;
  FrameCodec server;
  client.Certify(Seeds(5, 7));
  server.Certify(Seeds(7, 5));
  QuolvanCore::ByteBuffer body(2048);
  for (auto _ : state) {
    const ByteView frame = client.Pack(payload, 3, -2, true, true, true);
    body.Clear();
    body.WriteBytes(frame.subspan(kHeadLength));
    benchmark::DoNotOptimize(server.UnPack(body));
  }
}
BENCHMARK(CodecPackUnpack);

void ZlibPackUnpack(benchmark::State& state) {
  const Bytes payload = Payload();
  z_stream deflater{};
  z_stream inflater{};
  if (deflateInit(&deflater, Z_DEFAULT_COMPRESSION) != Z_OK || inflateInit(&inflater) != Z_OK) {
    throw std::runtime_error("zlib would not start");
  }
  Bytes packed(deflateBound(&deflater, static_cast<uLong>(payload.size())));
  for (auto _ : state) {
    deflateReset(&deflater);
    deflater.next_in = const_cast<Bytef*>(payload.data());
    deflater.avail_in = static_cast<uInt>(payload.size());
    deflater.next_out = packed.data();
    deflater.avail_out = static_cast<uInt>(packed.size());
    if (deflate(&deflater, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    // A new array for what arrives, as every receiver needs one.
    Bytes unpacked(payload.size());
    inflateReset(&inflater);
    inflater.next_in = packed.data();
    inflater.avail_in = static_cast<uInt>(packed.size() - deflater.avail_out);
    inflater.next_out = unpacked.data();
    inflater.avail_out = static_cast<uInt>(unpacked.size());
    if (inflate(&inflater, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("inflate");
    benchmark::DoNotOptimize(unpacked);
  }
  deflateEnd(&deflater);
  inflateEnd(&inflater);
}
BENCHMARK(ZlibPackUnpack);

const bool kRow = Bench::AddRow({.work = "Pack and unpack 1 KiB, compressed, checked, scrambled",
                                 .measured = "CodecPackUnpack",
                                 .yardstick = "ZlibPackUnpack",
                                 .target = 1.15});

}  // namespace
}  // namespace Pexa::Net
