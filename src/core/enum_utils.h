// Enumerations as numbers, names and 32-bit masks. T is an enumeration described with
// Boost.Describe; its members are taken in ascending order of their unsigned 32-bit value, aliases
// included. Any thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <boost/describe/enumerators.hpp>

#include "base/describe.h"
#include "base/text.h"

namespace Pexa::QuolvanCore::QVUtils {

template <class T>
concept DescribedEnum = std::is_enum_v<T> && boost::describe::has_describe_enumerators<T>::value;

template <DescribedEnum T>
constexpr uint32_t MaskOf(T value) {
  return static_cast<uint32_t>(static_cast<std::underlying_type_t<T>>(value));
}

// The value with that number, whether a member has it or not.
template <DescribedEnum T>
constexpr T EnumParse(int32_t value) {
  return static_cast<T>(value);
}

// A member's name (case-sensitive), a decimal number, or several of them joined by "," for the OR
// of their values. Throws ArgumentError for anything else.
template <DescribedEnum T>
T EnumParse(std::string_view name) {
  const Type& type = TypeOf<T>();
  uint32_t mask = 0;
  for (const std::string_view part : Split(name, ',')) {
    mask |= static_cast<uint32_t>(type.ParseEnum(part));
  }
  return static_cast<T>(static_cast<std::underlying_type_t<T>>(mask));
}

// The name of the member with that value, or none.
template <DescribedEnum T>
std::optional<std::string> StringEnumParse(T value) {
  std::optional<std::string> name;
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto member) {
    if (!name && member.value == value) name = member.name;
  });
  return name;
}

template <DescribedEnum T>
uint32_t CombineMask(const std::vector<T>& enums) {
  uint32_t mask = 0;
  for (const T value : enums) mask |= MaskOf(value);
  return mask;
}

// Every member that has no bit outside `mask`, in ascending order; members of value 0 always.
template <DescribedEnum T>
std::vector<T> MaskToEnums(uint32_t mask) {
  std::vector<T> members;
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto member) {
    if ((MaskOf(member.value) & ~mask) == 0) members.push_back(member.value);
  });
  std::ranges::stable_sort(members, {}, [](T value) { return MaskOf(value); });
  return members;
}

// Whether every bit of `flag` is set in `t`.
template <DescribedEnum T>
constexpr bool flagOn(T t, T flag) {
  return (MaskOf(t) & MaskOf(flag)) == MaskOf(flag);
}

}  // namespace Pexa::QuolvanCore::QVUtils
