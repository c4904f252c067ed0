// Small integer tuples of two, three and four signed 32-bit components. The game passes Int2 as
// (u, v) coordinates, and scripts reach it too. Each tuple carries `isInit`: true for every value
// made by a constructor or taken from `zero`, false for a default value that nobody set. Nothing
// here reads `isInit`; it is the caller's to test, and equality and hashes ignore it. Values; any
// thread.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <string>

namespace Pexa::QuolvanCore {

struct Int3;
struct Int4;

struct Int2 {
  static constexpr Int2 zero() { return {0, 0}; }

  constexpr Int2() = default;
  constexpr Int2(int32_t u, int32_t v) : isInit(true), u(u), v(v) {}
  // Keeps the first two components.
  constexpr explicit Int2(const Int3& int3);
  constexpr explicit Int2(const Int4& int4);

  constexpr std::array<int32_t, 2> Components() const { return {u, v}; }
  constexpr bool operator==(const Int2& other) const { return Components() == other.Components(); }
  // An untyped comparison, as scripts make it: false for an empty `obj`, the components compared
  // for an Int2, and CastError for any other value.
  bool Equals(const std::any& obj) const;
  int32_t GetHashCode() const;
  // "Int2[3,-4]" and "3_-4".
  std::string ToString() const;
  std::string ToShortString() const;

  bool isInit = false;
  int32_t u = 0;
  int32_t v = 0;
};

struct Int3 {
  static constexpr Int3 zero() { return {0, 0, 0}; }

  constexpr Int3() = default;
  constexpr Int3(int32_t u, int32_t v, int32_t w = 0) : isInit(true), u(u), v(v), w(w) {}
  // Fills w with 0.
  constexpr explicit Int3(const Int2& int2) : Int3(int2.u, int2.v) {}
  // Keeps the first three components.
  constexpr explicit Int3(const Int4& int4);

  constexpr std::array<int32_t, 3> Components() const { return {u, v, w}; }
  constexpr bool operator==(const Int3& other) const { return Components() == other.Components(); }
  bool Equals(const std::any& obj) const;
  int32_t GetHashCode() const;
  std::string ToString() const;
  std::string ToShortString() const;

  bool isInit = false;
  int32_t u = 0;
  int32_t v = 0;
  int32_t w = 0;
};

struct Int4 {
  static constexpr Int4 zero() { return {0, 0, 0, 0}; }

  constexpr Int4() = default;
  constexpr Int4(int32_t x, int32_t y, int32_t z = 0, int32_t w = 0)
      : isInit(true), x(x), y(y), z(z), w(w) {}
  // Fill the missing components with 0.
  constexpr explicit Int4(const Int2& int2) : Int4(int2.u, int2.v) {}
  constexpr explicit Int4(const Int3& int3) : Int4(int3.u, int3.v, int3.w) {}

  constexpr std::array<int32_t, 4> Components() const { return {x, y, z, w}; }
  constexpr bool operator==(const Int4& other) const { return Components() == other.Components(); }
  bool Equals(const std::any& obj) const;
  int32_t GetHashCode() const;
  std::string ToString() const;
  std::string ToShortString() const;

  bool isInit = false;
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  int32_t w = 0;
};

constexpr Int2::Int2(const Int3& int3) : Int2(int3.u, int3.v) {}
constexpr Int2::Int2(const Int4& int4) : Int2(int4.x, int4.y) {}
constexpr Int3::Int3(const Int4& int4) : Int3(int4.x, int4.y, int4.z) {}

}  // namespace Pexa::QuolvanCore
