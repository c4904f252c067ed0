// Operations over config values: the binary field codec that binary tables are read with, the
// value operators, field access by name and the copy of a row.
//
// Values travel as a std::any that holds exactly the C++ type of their description (base/type.h).
// Stateless; any thread, as long as the rows and buffers involved are not used elsewhere.
#pragma once

#include <any>
#include <concepts>
#include <string_view>
#include <type_traits>

#include "base/describe.h"
#include "base/type.h"
#include "config/config.h"
#include "core/byte_buffer.h"

namespace Pexa::QuolvanCore {

class ConfigManager;

namespace ConfigUtils {

// Reads one value of type t at the buffer's Position: an array as an unsigned 16-bit count and its
// elements, an enumeration as a signed 64-bit number, a reference as the class's full name and the
// row's id, simple kinds in their width, a string length-coded. A reference is looked up in
// `store` (the single store when null) with the key `ex`, which builds it on demand; the row
// being built, `instance`, collects it (IConfigRef) and its asset paths, and strings when
// `isAsset` is set. Returns an empty value for a kind that has no encoding (it reads nothing).
// Throws FormatError or RangeError for bytes that are not there or not in the format; an array
// count is checked against the bytes left before it is made.
std::any ReadSimpleBuffer(Config& instance, const Type& t, ByteBuffer& buffer, bool isAsset,
                          const VaryingKey& ex, ConfigManager* store = nullptr);

// Appends the value in the encoding of t; an empty value writes the type's null or zero. A
// non-empty `fileldName` is written first, length-coded. Throws RangeError for an array of more
// than 65,535 elements.
void WriteSimpleBuffer(const Type& t, const std::any& value, ByteBuffer& buffer,
                       std::string_view fileldName = {});

// What ConfigOperator does. Any other number is accepted and does nothing.
enum class OperatorCode : int32_t { Set = 0, Add = 1, Sub = 2, Mul = 3, Div = 4, Mod = 5 };

// `a` combined with `b`, which must hold the same C++ type; `a` whenever the two cannot be
// combined. Integers wrap, and division by zero gives 0 (its remainder `a`); floating-point
// numbers follow IEEE-754; texts only add; rows, other numbers, characters, booleans and
// enumerations only take `b` on Set. Arrays and lists combine element by element into a new one
// as long as the longer, its tail taken from the longer. The values' type must be described: the
// typed form below, GetConfigValue and RegisterTypes describe it. Throws ArgumentError for a type
// that is not, and CastError for an optional.
std::any ConfigOperator(const std::any& a, const std::any& b, OperatorCode operatorCode);
// The same for values of C++ types, which are described on first use.
template <class A, class B>
  requires(!std::same_as<A, std::any> || !std::same_as<B, std::any>)
std::any ConfigOperator(const A& a, const B& b, OperatorCode operatorCode) {
  if constexpr (!std::same_as<A, std::any>) TypeOf<std::decay_t<A>>();
  if constexpr (!std::same_as<B, std::any>) TypeOf<std::decay_t<B>>();
  return ConfigOperator(std::any(a), std::any(b), operatorCode);
}

// Stores the value in the public field of that name, readonly ones included. Throws CastError for
// a value of another type; a field that is not there is logged through the core logger.
void SetConfigValue(Config& cfg, std::string_view propName, std::any value);
// Stores the value of a cell of the text form (ConfigManager::ParseConfigField, with references
// looked up in the single store for the key `ex`). An empty text changes nothing; one that does
// not parse throws FormatError and leaves the field as it was.
void SetConfigStrValue(Config& cfg, std::string_view propName, std::string_view strValue,
                       const VaryingKey& ex = nullptr);
// The value of the public field of that name; an empty value, logged, when there is none.
std::any GetConfigValue(const Config& cfg, std::string_view propName);

// A new row of the same class with the values of every public field: arrays and texts are copied,
// referenced rows shared; the asset paths are not copied. Throws ArgumentError for a class that
// cannot be made.
std::shared_ptr<Config> DeepCopyRow(const Config& cfg);
template <class T>
std::shared_ptr<T> DeepCopy(const T* cfg) {
  if (!cfg) return nullptr;
  return std::dynamic_pointer_cast<T>(DeepCopyRow(*cfg));
}

}  // namespace ConfigUtils

}  // namespace Pexa::QuolvanCore
