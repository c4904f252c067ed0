// Writing and reading integers in a ByteBuffer, against the least that the format needs: a bounds
// check, a byte swap and a copy into plain storage.
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/byte_buffer.h"
#include "support/rows.h"

namespace Pexa::QuolvanCore {
namespace {

constexpr int32_t kValues = 4096;  // 32-bit and 64-bit ones in turn

void ByteBufferIntegers(benchmark::State& state) {
  ByteBuffer buffer(kValues * 12);
  for (auto _ : state) {
    buffer.Clear();
    for (int32_t i = 0; i < kValues; ++i) {
      buffer.WriteInt(i);
      buffer.WriteLong(int64_t{i} << 20);
    }
    int64_t sum = 0;
    for (int32_t i = 0; i < kValues; ++i) sum += buffer.ReadInt() + buffer.ReadLong();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues * 2);
}
BENCHMARK(ByteBufferIntegers);

template <class U>
U Swapped(U value) {
  if constexpr (sizeof(U) == 4)
    return __builtin_bswap32(value);
  else
    return __builtin_bswap64(value);
}

// Plain storage with a write cursor and a read cursor, checked as the buffer checks them.
class Plain {
 public:
  explicit Plain(size_t capacity) : bytes_(capacity) {}
  void Clear() { top_ = position_ = 0; }

  template <class U>
  void Put(U value) {
    if (bytes_.size() - top_ < sizeof(U)) throw std::out_of_range("full");
    value = Swapped(value);
    std::memcpy(bytes_.data() + top_, &value, sizeof(U));
    top_ += sizeof(U);
  }
  template <class U>
  U Take() {
    if (top_ - position_ < sizeof(U)) throw std::out_of_range("empty");
    U value;
    std::memcpy(&value, bytes_.data() + position_, sizeof(U));
    position_ += sizeof(U);
    return Swapped(value);
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t top_ = 0;
  size_t position_ = 0;
};

void MemcpyIntegers(benchmark::State& state) {
  Plain plain(kValues * 12);
  for (auto _ : state) {
    plain.Clear();
    for (int32_t i = 0; i < kValues; ++i) {
      plain.Put(static_cast<uint32_t>(i));
      plain.Put(static_cast<uint64_t>(i) << 20);
    }
    int64_t sum = 0;
    for (int32_t i = 0; i < kValues; ++i) {
      sum += static_cast<int32_t>(plain.Take<uint32_t>()) +
             static_cast<int64_t>(plain.Take<uint64_t>());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues * 2);
}
BENCHMARK(MemcpyIntegers);

const bool kRow = Bench::AddRow({.work = "Write and read integers in ByteBuffer",
                                 .measured = "ByteBufferIntegers",
                                 .yardstick = "MemcpyIntegers",
                                 .target = 2});

}  // namespace
}  // namespace Pexa::QuolvanCore
