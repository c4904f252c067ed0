/*
 * Wraps values, interpolates angles and computes natural logarithms.
 */
#include "core/math/scalar_math.h"

#include <cmath>

namespace Pexa::QuolvanCore::QVMath {

float Repeat(float t, float length) { return t - std::floor(t / length) * length; }

float LerpAngle(float a, float b, float t) {
  // For 350 to 10, the difference -340 wraps to 20; above 180 the turn goes backwards.
  float d = Repeat(b - a, 360);
  if (d > 180) d -= 360;
  return a + d * Clamp01(t);
}

double Ln(double a) { return std::log(a) / std::log(2.718281828459045); }

float Ln(float a) { return static_cast<float>(Ln(static_cast<double>(a))); }

}  // namespace Pexa::QuolvanCore::QVMath
