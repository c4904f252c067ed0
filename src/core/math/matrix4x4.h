// A 4x4 single-precision matrix kept as a record of sixteen named elements, mRC for row R and
// column C, stored column by column. It has no arithmetic of its own; quaternions read rotations
// from it. Values; any thread.
#pragma once

#include <array>

#include "base/error.h"

namespace Pexa::QuolvanCore {

struct QVMatrix4X4 {
  // The element with linear index row + 4 * column: 0 is m00, 1 is m10, 4 is m01, 15 is m33. Any
  // other index throws RangeError "Invalid matrix index!".
  float& operator[](int index) { return this->*Element(index); }
  float operator[](int index) const { return this->*Element(index); }
  // this[row + column * 4]: only the combined index is checked, so (4, 0) is m01.
  float& operator()(int row, int column) { return (*this)[row + column * 4]; }
  float operator()(int row, int column) const { return (*this)[row + column * 4]; }

  float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
  float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
  float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
  float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

 private:
  static float QVMatrix4X4::* Element(int index) {
    static constexpr std::array<float QVMatrix4X4::*, 16> kElements = {
        &QVMatrix4X4::m00, &QVMatrix4X4::m10, &QVMatrix4X4::m20, &QVMatrix4X4::m30,
        &QVMatrix4X4::m01, &QVMatrix4X4::m11, &QVMatrix4X4::m21, &QVMatrix4X4::m31,
        &QVMatrix4X4::m02, &QVMatrix4X4::m12, &QVMatrix4X4::m22, &QVMatrix4X4::m32,
        &QVMatrix4X4::m03, &QVMatrix4X4::m13, &QVMatrix4X4::m23, &QVMatrix4X4::m33};
    if (index < 0 || index >= 16) throw RangeError("Invalid matrix index!");
    return kElements[static_cast<size_t>(index)];
  }
};

}  // namespace Pexa::QuolvanCore
