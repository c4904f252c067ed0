// The key stream that scrambles game-server frames once the server has certified the link. Each
// direction has its own state, seeded from the certify frame; every scrambled frame advances it by
// one step and is XORed with the 32 bytes that the step gives. Client and server must agree on the
// generator and on the key-schedule addends of Engine::DeploymentSettings. Any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/bytes.h"

namespace Pexa::QuolvanCore {

namespace PkCodeUtils {

inline constexpr int32_t rMask = 123459876;
inline constexpr int32_t rA = 16807;
inline constexpr int32_t rQ = 127773;

// The bytes of one key, and the state that makes them.
inline constexpr size_t kKeyBytes = 32;
using PkState = std::array<int32_t, 8>;

// One step of the minimal standard generator (16807 modulo 2^31 - 1, by Schrage's method) on the
// seed XORed once with rMask.
int32_t GetRandom(int32_t seed);

// The initial state for a seed: eight chained steps, each after adding the next addend of the key
// schedule. Throws StateError when the settings do not hold exactly eight addends.
PkState GetPkCode(int32_t seed);

// Advances each word of the state by one step and writes the new key into `bytes`. Throws
// RangeError when `bytes` holds fewer than 32 bytes.
void NextPk(PkState& pk, std::span<uint8_t> bytes);

// The eight words, big-endian, into `bytes` 0..31. Throws RangeError when they do not fit.
void ToPk(const PkState& pks, std::span<uint8_t> bytes);

// XORs `length` bytes from `index` with the key, repeated as often as needed; XORing twice with
// the same key restores the bytes. Nothing happens when the range or the key is empty. Throws
// RangeError, and changes nothing, when the range runs past the array.
void Code(std::span<uint8_t> bytes, int32_t index, int32_t length, ByteView keys);

}  // namespace PkCodeUtils

}  // namespace Pexa::QuolvanCore
