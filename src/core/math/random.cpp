#include "core/math/random.h"

#include "core/time_kit.h"

namespace Pexa::QuolvanCore {
namespace {

constexpr float kFloatScale = 0x1p-31f;
constexpr double kDoubleScale = 2147483647.0;

// Whole seconds of local time since the start of the year 1, cut to 32 bits.
int32_t TimeSeed() {
  const int64_t seconds = TimeKit::CurrentTimeTicks() / DateTime::TicksPerSecond;
  return static_cast<int32_t>(static_cast<uint32_t>(seconds));
}

// v1 + (v2 - v1) * u with v1 < v2, or the same from v2; v1 for equal or NaN bounds.
template <class T, class Draw>
T Between(T v1, T v2, Draw draw) {
  if (v1 < v2) return v1 + (v2 - v1) * draw();
  if (v1 > v2) return v2 + (v1 - v2) * draw();
  return v1;
}

}  // namespace

RandomBase::RandomBase() : seed(TimeSeed()) {}

float RandomBase::randomFloat() { return static_cast<float>(randomInt()) * kFloatScale; }

double RandomBase::randomDouble() { return randomInt() / kDoubleScale; }

int32_t RandomBase::randomValue(int32_t v1, int32_t v2) {
  if (v1 == v2) return v1;
  const int64_t low = v1 < v2 ? v1 : v2;
  const int64_t span = (v1 < v2 ? v2 : v1) - low + 1;
  return static_cast<int32_t>(low + randomInt() % span);
}

float RandomBase::randomValue(float v1, float v2) {
  return Between(v1, v2, [this] { return randomFloat(); });
}

double RandomBase::randomValue(double v1, double v2) {
  return Between(v1, v2, [this] { return randomDouble(); });
}

int32_t QVRandom::randomInt() {
  int32_t x = seed ^ MASK;
  const int32_t k = x / Q;
  x = A * (x - k * Q) - R * k;
  if (x < 0) x += M;
  seed = x;
  return x;
}

}  // namespace Pexa::QuolvanCore
