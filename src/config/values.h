// Helpers over described values (a std::any that holds exactly the C++ type of its description),
// shared by the store, the text and binary codecs and the value operators. Any thread.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "base/type.h"

namespace Pexa::QuolvanCore {

// Calls `visit(std::type_identity<T>())` with the C++ type of a simple kind (bool, char16_t, the
// integers, float, double, std::string) and returns its result; returns `otherwise()` for any
// other kind.
template <class Visit, class Otherwise>
decltype(auto) VisitSimpleKind(Type::Kind kind, Visit&& visit, Otherwise&& otherwise) {
  using K = Type::Kind;
  switch (kind) {
    case K::Bool:
      return visit(std::type_identity<bool>());
    case K::Char:
      return visit(std::type_identity<char16_t>());
    case K::Int8:
      return visit(std::type_identity<int8_t>());
    case K::UInt8:
      return visit(std::type_identity<uint8_t>());
    case K::Int16:
      return visit(std::type_identity<int16_t>());
    case K::UInt16:
      return visit(std::type_identity<uint16_t>());
    case K::Int32:
      return visit(std::type_identity<int32_t>());
    case K::UInt32:
      return visit(std::type_identity<uint32_t>());
    case K::Int64:
      return visit(std::type_identity<int64_t>());
    case K::UInt64:
      return visit(std::type_identity<uint64_t>());
    case K::Float:
      return visit(std::type_identity<float>());
    case K::Double:
      return visit(std::type_identity<double>());
    case K::String:
      return visit(std::type_identity<std::string>());
    default:
      return otherwise();
  }
}

// Whether the type is a reference to a row: a std::shared_ptr<const Row>.
bool IsRowReference(const Type& type);

class Config;

// Adds a row that a row being built references: to the builder's IConfigRef list (when it has
// one), followed by the referenced row's own list, and the referenced row's asset paths to it.
void CollectReference(Config& instance, const std::shared_ptr<const Config>& row);

// Equality of two values of one type: element by element for sequences, by identity for
// references; NaN equals NaN, and 0 equals -0. Throws ArgumentError for a kind it cannot compare
// (a nested record, another type).
bool ValuesEqual(const Type& type, const std::any& a, const std::any& b);

// A hash that agrees with ValuesEqual.
int32_t ValueHash(const Type& type, const std::any& value);

}  // namespace Pexa::QuolvanCore
