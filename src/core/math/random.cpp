#include "core/math/random.h"

#include <chrono>
#include <ctime>

#include "engine/host.h"
#include "engine/runtime.h"

namespace Pexa::QuolvanCore {
namespace {

constexpr float kFloatScale = 0x1p-31f;
constexpr double kDoubleScale = 2147483647.0;

int32_t TimeSeed() {
  using namespace std::chrono;
  const system_clock::time_point now =
      Engine::IsRunning() ? Engine::GetHost().WallClock() : system_clock::now();
  const std::time_t unix_time = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&unix_time, &local);
  constexpr int64_t kUnixEpochSinceYearOne = 62'135'596'800;
  const int64_t seconds = floor<std::chrono::seconds>(now.time_since_epoch()).count() +
                          local.tm_gmtoff + kUnixEpochSinceYearOne;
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
