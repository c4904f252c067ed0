// A small deterministic random generator whose whole state is one 32-bit integer, so that a
// sequence can be saved with getSeed and resumed with setSeed. RandomBase derives floats, doubles
// and ranges from one integer step; QVRandom supplies the step. Equal states give equal
// sequences on every platform. Each drawing operation advances the state by exactly one step,
// and equal bounds draw nothing. Not safe for several threads at once: each owner keeps its own.
#pragma once

#include <cstdint>

namespace Pexa::QuolvanCore {

class RandomBase {
 public:
  // Seeded from the current local time in whole seconds since the start of the year 1, cut to
  // its low 32 bits. The time is the host's when the engine runs.
  RandomBase();
  explicit RandomBase(int32_t seed) : seed(seed) {}
  virtual ~RandomBase() = default;

  int32_t getSeed() const { return seed; }
  void setSeed(int32_t new_seed) { seed = new_seed; }

  // One step: a value in [0, 2147483646].
  virtual int32_t randomInt() = 0;
  // One step scaled into [0, 1]; 1 itself comes out for the highest steps.
  float randomFloat();
  // One step scaled into [0, 1).
  double randomDouble();
  // A value between the two bounds, both included, given in either order. Bounds more than
  // 2147483646 apart are allowed and still give a value between them.
  int32_t randomValue(int32_t v1, int32_t v2);
  // From the lower to the upper bound; v1 itself, without a step, for equal or NaN bounds.
  float randomValue(float v1, float v2);
  double randomValue(double v1, double v2);

 protected:
  int32_t seed;
};

// Park and Miller's minimal standard step (16807 modulo 2^31 - 1, by Schrage's method) on the
// state XOR MASK. The stored state is the step's result itself, not XORed back.
class QVRandom : public RandomBase {
 public:
  static constexpr int32_t A = 16807;
  static constexpr int32_t M = 2147483647;
  static constexpr int32_t Q = 127773;
  static constexpr int32_t R = 2836;
  static constexpr int32_t MASK = 123459876;

  using RandomBase::RandomBase;

  int32_t randomInt() override;
};

}  // namespace Pexa::QuolvanCore
