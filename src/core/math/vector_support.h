// What the vector, quaternion and box types share: component rules that differ from the plain
// operators where NaN or signed zero meet, and the hash of a component. Values; any thread.
#pragma once

#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace Pexa::QuolvanCore::VectorSupport {

// The smaller and the larger of two values; NaN when either is NaN, and -0 below +0.
template <std::floating_point T>
inline T Min(T a, T b) {
  if (a != a || b != b) return std::numeric_limits<T>::quiet_NaN();
  if (a == b) return std::signbit(a) ? a : b;
  return a < b ? a : b;
}
template <std::floating_point T>
inline T Max(T a, T b) {
  if (a != a || b != b) return std::numeric_limits<T>::quiet_NaN();
  if (a == b) return std::signbit(a) ? b : a;
  return a > b ? a : b;
}

// Equality under which NaN equals NaN and +0 equals -0.
template <std::floating_point T>
constexpr bool SameValue(T a, T b) {
  return a == b || (a != a && b != b);
}

// The 32-bit hash of one component, alike for +0 and -0 and for every NaN: a float's bit pattern,
// or the XOR of a double's two halves.
template <std::floating_point T>
constexpr int32_t HashOf(T value) {
  if (value == 0) value = 0;
  if (value != value) value = std::numeric_limits<T>::quiet_NaN();
  if constexpr (sizeof(T) == 4) {
    return std::bit_cast<int32_t>(value);
  } else {
    const auto bits = std::bit_cast<uint64_t>(value);
    return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
  }
}

// Shifts to the left without the undefined cases of a signed shift.
constexpr int32_t ShiftLeft(int32_t value, int bits) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) << bits);
}

}  // namespace Pexa::QuolvanCore::VectorSupport
