/*
 * Compares, hashes and prints the integer tuples through templates shared by all three sizes.
 * Hashes and texts take the Components() array, and equality goes through the tuple's own
 * operator==, so the component count comes from the type and `isInit` affects none of the results.
 */
#include "core/math/int_tuples.h"

#include <fmt/format.h>

#include "base/error.h"

namespace Pexa::QuolvanCore {
namespace {

template <class Tuple>
bool EqualsUntyped(const Tuple& tuple, const std::any& obj, const char* name) {
  // An empty `obj` is answered before the cast, which would give null for it and lead to the
  // CastError. The cast needs the exact type: an Int3 passed to Int2 throws.
  if (!obj.has_value()) return false;
  if (const auto* other = std::any_cast<Tuple>(&obj)) return tuple == *other;
  throw CastError("{}.Equals was given a value of another type", name);
}

template <size_t N>
int32_t HashOf(const std::array<int32_t, N>& components) {
  // Unsigned, so overflow wraps instead of being undefined. Order counts: (3, -4) gives 17 * 31 +
  // 3 = 530, then 530 * 31 - 4 = 16426.
  uint32_t hash = 17;
  for (const int32_t component : components) hash = hash * 31 + static_cast<uint32_t>(component);
  return static_cast<int32_t>(hash);
}

template <size_t N>
std::string TextOf(const char* name, const std::array<int32_t, N>& components) {
  return fmt::format("{}[{}]", name, fmt::join(components, ","));
}

template <size_t N>
std::string ShortTextOf(const std::array<int32_t, N>& components) {
  return fmt::format("{}", fmt::join(components, "_"));
}

}  // namespace

bool Int2::Equals(const std::any& obj) const { return EqualsUntyped(*this, obj, "Int2"); }
int32_t Int2::GetHashCode() const { return HashOf(Components()); }
std::string Int2::ToString() const { return TextOf("Int2", Components()); }
std::string Int2::ToShortString() const { return ShortTextOf(Components()); }

bool Int3::Equals(const std::any& obj) const { return EqualsUntyped(*this, obj, "Int3"); }
int32_t Int3::GetHashCode() const { return HashOf(Components()); }
std::string Int3::ToString() const { return TextOf("Int3", Components()); }
std::string Int3::ToShortString() const { return ShortTextOf(Components()); }

bool Int4::Equals(const std::any& obj) const { return EqualsUntyped(*this, obj, "Int4"); }
int32_t Int4::GetHashCode() const { return HashOf(Components()); }
std::string Int4::ToString() const { return TextOf("Int4", Components()); }
std::string Int4::ToShortString() const { return ShortTextOf(Components()); }

}  // namespace Pexa::QuolvanCore
