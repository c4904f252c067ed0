/*
 * Derives the keys that scramble frames. GetPkCode spreads one seed over eight words, NextPk steps
 * them and writes them out as a key, and Code XORs that key over a range. The state lives with the
 * caller, so both ends must make the same number of NextPk calls.
 */
#include "net/pk_code_utils.h"

#include "base/error.h"
#include "core/bytes_utils.h"
#include "engine/deployment_settings.h"

namespace Pexa::QuolvanCore::PkCodeUtils {

namespace {

constexpr uint32_t kModulus = 2147483647;  // 2^31 - 1

}  // namespace

int32_t GetRandom(int32_t seed) {
  const int32_t s = seed ^ rMask;
  const int32_t k = s / rQ;
  // Both products wrap, as the generator's reference does in 32-bit arithmetic.
  const uint32_t product = static_cast<uint32_t>(s) * static_cast<uint32_t>(rA);
  auto r = static_cast<int32_t>(product - static_cast<uint32_t>(k) * kModulus);
  // For s = 127773, k is 1 and 2147480811 - 2147483647 gives -2836; adding the modulus returns it
  // to 2147480811.
  if (r < 0) r = static_cast<int32_t>(static_cast<uint32_t>(r) + kModulus);
  return r;
}

PkState GetPkCode(int32_t seed) {
  const std::vector<int32_t>& addends = Engine::Settings().keyScheduleAddends;
  if (addends.size() != PkState().size()) {
    throw StateError("the key schedule needs 8 addends, not {}", addends.size());
  }
  PkState state{};
  int32_t previous = seed;
  for (size_t i = 0; i < state.size(); ++i) {
    const uint32_t sum = static_cast<uint32_t>(previous) + static_cast<uint32_t>(addends[i]);
    // Each word feeds the next, so the order of the addends matters. The sum is unsigned so that
    // overflow wraps.
    previous = state[i] = GetRandom(static_cast<int32_t>(sum));
  }
  return state;
}

void NextPk(PkState& pk, std::span<uint8_t> bytes) {
  for (int32_t& word : pk) word = GetRandom(word);
  ToPk(pk, bytes);
}

void ToPk(const PkState& pks, std::span<uint8_t> bytes) {
  if (bytes.size() < kKeyBytes) BytesUtils::Detail::FailIndex(bytes.size(), 0, kKeyBytes);
  for (size_t i = 0; i < pks.size(); ++i) {
    BytesUtils::WriteInt(pks[i], bytes, static_cast<int32_t>(i * 4));
  }
}

void Code(std::span<uint8_t> bytes, int32_t index, int32_t length, ByteView keys) {
  if (bytes.empty() || keys.empty() || length <= 0) return;
  // The whole range is checked before the first byte changes.
  uint8_t* range = BytesUtils::Detail::At(bytes, index, static_cast<size_t>(length));
  for (size_t i = 0; i < static_cast<size_t>(length); ++i) range[i] ^= keys[i % keys.size()];
}

}  // namespace Pexa::QuolvanCore::PkCodeUtils
