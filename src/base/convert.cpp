/*
 * Converts between described values and their text or JSON forms, led by the kind that a Type
 * reports. AssignFromJson walks an object's fields and hands each value to ValueFromJson, which
 * recurses through lists and references and passes single values on as text to ValueFromText.
 * ValueText goes the other way. Number kinds share one switch that turns the run-time kind into a
 * C++ type. Input that does not fit is reported by exception.
 */
#include "base/convert.h"

#include "base/describe.h"
#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"

namespace Pexa {
namespace {

using Kind = Type::Kind;

// Calls `visit` with a zero of the number type that `type` describes.
template <class Result, class Visitor>
Result VisitNumber(const Type& type, Visitor visit) {
  // clang-format off
  switch (type.kind) {
    case Kind::Int8: return visit(int8_t{});
    case Kind::UInt8: return visit(uint8_t{});
    case Kind::Int16: return visit(int16_t{});
    case Kind::UInt16: return visit(uint16_t{});
    case Kind::Int32: return visit(int32_t{});
    case Kind::UInt32: return visit(uint32_t{});
    case Kind::Int64: return visit(int64_t{});
    case Kind::UInt64: return visit(uint64_t{});
    case Kind::Float: return visit(float{});
    case Kind::Double: return visit(double{});
    // Lists and references end up here when asked for as text, since the callers deal only with
    // bool, string, enum and optional beforehand.
    default: throw CastError("a value of type {} has no text form", type.name);
  }
  // clang-format on
}

// Case and outer white space do not matter, so " True " is true, but "1" is refused. The message
// quotes the text as it was given.
bool ParseBool(std::string_view text) {
  const std::string word = ToLower(Trim(text));
  if (word != "true" && word != "false") throw FormatError("\"{}\" is not true or false", text);
  return word == "true";
}

std::any ValueFromJson(const Type& type, const Json& value) {
  if (type.kind == Kind::Array || type.kind == Kind::List) {
    if (!value.is_array()) throw FormatError("expected an array");
    std::vector<std::any> elements;
    for (const Json& element : value) elements.push_back(ValueFromJson(type.element(), element));
    return type.pack(std::move(elements));
  }
  // Packing no parts makes the empty optional or the null reference. This has to come before the
  // reference branch, which would otherwise create an object and demand a JSON object for it.
  if (value.is_null() && (type.kind == Kind::Optional || type.kind == Kind::Reference)) {
    return type.pack({});
  }
  if (type.kind == Kind::Reference) {
    // A new object is made for each reference, so fields that the JSON leaves out keep whatever
    // Create gave them.
    const std::shared_ptr<Described> target = type.element().Create();
    AssignFromJson(type.element(), *target, value);
    return type.pack({std::shared_ptr<const Described>(target)});
  }
  if (value.is_structured()) throw FormatError("expected a single value");
  return ValueFromText(type, TextOf(value));
}

}  // namespace

std::any ValueFromText(const Type& type, std::string_view text) {
  if (type.kind == Kind::Bool) return ParseBool(text);
  if (type.kind == Kind::String) return std::string(text);
  if (type.kind == Kind::Enum) return type.pack({type.ParseEnum(text)});
  // The result holds a value even for empty text, when the element type accepts that; an empty
  // optional comes only from a JSON null.
  if (type.kind == Kind::Optional) return type.pack({ValueFromText(type.element(), text)});
  // The number passed in serves only to deduce T; its value is ignored.
  return VisitNumber<std::any>(type, [&]<class T>(T) { return ParseNumber<T>(text); });
}

std::string ValueText(const Type& type, const std::any& value) {
  if (type.kind == Kind::Bool) return TextOf(ValueAs<bool>(value));
  if (type.kind == Kind::String) return ValueAs<std::string>(value);
  if (type.kind == Kind::Enum) return type.EnumText(ValueAs<int32_t>(type.unpack(value).at(0)));
  if (type.kind == Kind::Optional) {
    const std::vector<std::any> parts = type.unpack(value);
    return parts.empty() ? std::string() : ValueText(type.element(), parts[0]);
  }
  return VisitNumber<std::string>(type, [&]<class T>(T) { return NumberText(ValueAs<T>(value)); });
}

void AssignFromJson(const Type& type, Described& object, const Json& fields) {
  if (!fields.is_object()) throw FormatError("{} needs a JSON object", type.name);
  for (const auto& [name, value] : fields.items()) {
    const Field* field = type.FindField(name);
    // Names that the type does not know are skipped without an error.
    if (!field) continue;
    try {
      // A nested field is filled in place, so its members missing from the JSON keep their values;
      // other fields are replaced whole.
      if (field->nested) {
        AssignFromJson(field->type(), field->nested(object), value);
      } else {
        field->set(object, ValueFromJson(field->type(), value));
      }
    } catch (const Error& error) {
      // Each level puts its own type and field in front, so a failure deep inside reads like
      // "Outer.a: Inner.b: ...". Fields set before the failure stay set.
      throw FormatError("{}.{}: {}", type.name, name, error.what());
    }
  }
}

}  // namespace Pexa
