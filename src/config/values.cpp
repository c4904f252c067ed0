/*
 * Compares and hashes values held in std::any by walking their type description, and passes
 * references and assets from a referenced row to the row that refers to it. ValuesEqual and
 * ValueHash take the same path: enums and references are unpacked, sequences and optionals recurse
 * into their elements, and the remaining kinds go to a typed helper. The two must change together,
 * since values that compare equal have to give the same hash. Kinds that no branch covers throw.
 */
#include "config/values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "base/describe.h"
#include "base/error.h"
#include "config/config.h"

namespace Pexa::QuolvanCore {
namespace {

// A null reference unpacks to no parts and becomes nullptr here.
const Described* ReferenceTarget(const Type& type, const std::any& value) {
  const std::vector<std::any> parts = type.unpack(value);
  return parts.empty() ? nullptr : ValueAs<std::shared_ptr<const Described>>(parts[0]).get();
}

template <class T>
int32_t SimpleHash(const T& value) {
  if constexpr (std::same_as<T, std::string>) {
    return static_cast<int32_t>(std::hash<std::string>()(value));
  } else if constexpr (std::floating_point<T>) {
    // Every NaN is equal to every other (SimpleEqual), and 0 to -0.
    if (std::isnan(value)) return 0x7FF80000;
    return value == 0 ? 0 : static_cast<int32_t>(std::hash<T>()(value));
  } else if constexpr (sizeof(T) == 8) {
    const auto bits = static_cast<uint64_t>(value);
    // Folds the upper half into the lower, so values that differ only above bit 31 still hash
    // apart: 5 gives 5, while 2^32 + 5 gives 5 ^ 1 = 4.
    return static_cast<int32_t>(static_cast<uint32_t>(bits ^ (bits >> 32)));
  } else {
    return static_cast<int32_t>(value);
  }
}

// As the keys' equality has it: NaN equals NaN, so that a key with a NaN finds its own row.
template <class T>
bool SimpleEqual(const T& a, const T& b) {
  if constexpr (std::floating_point<T>) {
    return a == b || (std::isnan(a) && std::isnan(b));
  } else {
    return a == b;
  }
}

[[noreturn]] void CannotCompare(const Type& type) {
  throw ArgumentError("values of type {} cannot be compared", type.full_name);
}

}  // namespace

// Adds the row and then that row's own list, so the result is already flat: if B lists C, a row
// that refers to B gets B and C. This needs the referenced row to be fully built. Duplicates are
// not removed.
void CollectReference(Config& instance, const std::shared_ptr<const Config>& row) {
  if (auto* collecting = dynamic_cast<IConfigRef*>(&instance)) {
    if (std::vector<ConfigPtr>* refs = collecting->ConfigRef()) {
      refs->push_back(row);
      const auto* nested = dynamic_cast<const IConfigRef*>(row.get());
      if (const std::vector<ConfigPtr>* more = nested ? nested->ConfigRef() : nullptr) {
        refs->insert(refs->end(), more->begin(), more->end());
      }
    }
  }
  // Assets are merged even when the instance keeps no list of references.
  instance.Assets().insert(row->Assets().begin(), row->Assets().end());
}

bool IsRowReference(const Type& type) {
  return type.kind == Type::Kind::Reference && IsConfigClass(type.element());
}

bool ValuesEqual(const Type& type, const std::any& a, const std::any& b) {
  using K = Type::Kind;
  switch (type.kind) {
    case K::Enum:
      return ValueAs<int32_t>(type.unpack(a).at(0)) == ValueAs<int32_t>(type.unpack(b).at(0));
    case K::Reference:
      // References are equal when they point to the same object; two rows with the same contents
      // are different.
      return ReferenceTarget(type, a) == ReferenceTarget(type, b);
    case K::Array:
    case K::List:
    case K::Optional: {
      const std::vector<std::any> left = type.unpack(a);
      const std::vector<std::any> right = type.unpack(b);
      const Type& element = type.element();
      // Sequences of different lengths are unequal, and so are an empty optional and a filled one.
      return std::ranges::equal(left, right, [&](const std::any& x, const std::any& y) {
        return ValuesEqual(element, x, y);
      });
    }
    default:
      return VisitSimpleKind(
          type.kind,
          [&]<class T>(std::type_identity<T>) { return SimpleEqual(ValueAs<T>(a), ValueAs<T>(b)); },
          [&]() -> bool { CannotCompare(type); });
  }
}

int32_t ValueHash(const Type& type, const std::any& value) {
  using K = Type::Kind;
  switch (type.kind) {
    case K::Enum:
      return ValueAs<int32_t>(type.unpack(value).at(0));
    case K::Reference:
      // The hash comes from the object's address, matching the comparison by identity. It can
      // change from run to run and must not be stored.
      return static_cast<int32_t>(std::hash<const void*>()(ReferenceTarget(type, value)));
    case K::Array:
    case K::List:
    case K::Optional: {
      // The sum is unsigned so that overflow wraps. For the ints {1, 2} it goes 17 * 31 + 1 = 528,
      // then 528 * 31 + 2 = 16370, so order matters; an empty sequence gives 17.
      uint32_t h = 17;
      for (const std::any& element : type.unpack(value)) {
        h = h * 31u + static_cast<uint32_t>(ValueHash(type.element(), element));
      }
      return static_cast<int32_t>(h);
    }
    default:
      return VisitSimpleKind(
          type.kind, [&]<class T>(std::type_identity<T>) { return SimpleHash(ValueAs<T>(value)); },
          [&]() -> int32_t { CannotCompare(type); });
  }
}

}  // namespace Pexa::QuolvanCore
