// The value operators of ConfigUtils, and field access by name.
#include <cmath>
#include <limits>

#include "base/error.h"
#include "config/config_manager.h"
#include "config/config_utils.h"
#include "config/values.h"

namespace Pexa::QuolvanCore::ConfigUtils {
namespace {

using K = Type::Kind;

template <std::integral T>
T Integer(T a, T b, OperatorCode code) {
  using U = std::make_unsigned_t<T>;
  const auto wrap = [](U value) { return static_cast<T>(value); };
  switch (code) {
    case OperatorCode::Add:
      return wrap(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
    case OperatorCode::Sub:
      return wrap(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
    case OperatorCode::Mul:
      return wrap(static_cast<U>(static_cast<U>(a) * static_cast<U>(b)));
    case OperatorCode::Div:
      if (b == 0) return 0;
      if constexpr (std::is_signed_v<T>) {
        if (a == std::numeric_limits<T>::min() && b == -1) return a;
      }
      return static_cast<T>(a / b);
    case OperatorCode::Mod:
      if (b == 0) return a;
      if constexpr (std::is_signed_v<T>) {
        if (b == -1) return 0;
      }
      return static_cast<T>(a % b);
    default:
      return a;
  }
}

template <std::floating_point T>
T Floating(T a, T b, OperatorCode code) {
  switch (code) {
    case OperatorCode::Add:
      return a + b;
    case OperatorCode::Sub:
      return a - b;
    case OperatorCode::Mul:
      return a * b;
    case OperatorCode::Div:
      return a / b;
    case OperatorCode::Mod:
      return std::fmod(a, b);
    default:
      return a;
  }
}

template <class T>
std::any Combine(const std::any& a, const std::any& b, OperatorCode code) {
  const T& left = ValueAs<T>(a);
  const T& right = ValueAs<T>(b);
  if constexpr (std::same_as<T, std::string>) {
    return code == OperatorCode::Add ? left + right : left;
  } else if constexpr (std::same_as<T, int32_t> || std::same_as<T, int64_t> ||
                       std::same_as<T, uint32_t> || std::same_as<T, uint64_t>) {
    return Integer(left, right, code);
  } else if constexpr (std::floating_point<T>) {
    return Floating(left, right, code);
  } else {
    return a;
  }
}

bool IsNull(const Type& type, const std::any& value) {
  return !value.has_value() ||
         ((type.kind == K::Reference || type.kind == K::Optional) && type.unpack(value).empty());
}

std::any SingleValue(const Type& type, const std::any& a, const std::any& b, OperatorCode code) {
  if (IsNull(type, a) || IsNull(type, b)) return a;
  if (code == OperatorCode::Set) return b;
  return VisitSimpleKind(
      type.kind, [&]<class T>(std::type_identity<T>) { return Combine<T>(a, b, code); },
      [&] { return a; });
}

std::any Sequence(const Type& type, const std::any& a, const std::any& b, OperatorCode code) {
  const std::vector<std::any> left = type.unpack(a);
  const std::vector<std::any> right = type.unpack(b);
  const Type& element = type.element();
  const bool nested = type.kind == K::Array && element.kind == K::Array;
  const size_t common = std::min(left.size(), right.size());
  std::vector<std::any> parts;
  parts.reserve(std::max(left.size(), right.size()));
  for (size_t index = 0; index < common; ++index) {
    parts.push_back(nested ? Sequence(element, left[index], right[index], code)
                           : SingleValue(element, left[index], right[index], code));
  }
  const std::vector<std::any>& longer = left.size() >= right.size() ? left : right;
  parts.insert(parts.end(), longer.begin() + static_cast<std::ptrdiff_t>(common), longer.end());
  return type.pack(std::move(parts));
}

// The description of a value's C++ type; the simple kinds are always known.
const Type* TypeOfValue(const std::any& value) {
  static const bool simple_kinds = [] {
    RegisterTypes<bool, char16_t, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t,
                  uint64_t, float, double, std::string>();
    return true;
  }();
  (void)simple_kinds;
  return FindType(value.type());
}

const Field* NamedField(const Config& cfg, std::string_view propName, std::string_view failure) {
  const Type& type = ClassOf(cfg);
  const Field* field = type.FindField(propName);
  if (!field) Log::Error(type.full_name, "类中不存在", propName, "属性，", failure, "！");
  return field;
}

}  // namespace

std::any ConfigOperator(const std::any& a, const std::any& b, OperatorCode operatorCode) {
  if (!a.has_value() || !b.has_value() || a.type() != b.type()) return a;
  const Type* type = TypeOfValue(a);
  if (!type) {
    throw ArgumentError("values of type {} are not described", Demangled(a.type().name()));
  }
  switch (type->kind) {
    case K::Array:
    case K::List:
      return Sequence(*type, a, b, operatorCode);
    case K::Optional:
      throw CastError("values of type {} cannot be combined", type->full_name);
    default:
      return SingleValue(*type, a, b, operatorCode);
  }
}

void SetConfigValue(Config& cfg, std::string_view propName, std::any value) {
  if (const Field* field = NamedField(cfg, propName, "修改失败")) field->set(cfg, std::move(value));
}

void SetConfigStrValue(Config& cfg, std::string_view propName, std::string_view strValue,
                       const VaryingKey& ex) {
  if (strValue.empty()) return;
  const Field* field = NamedField(cfg, propName, "修改失败");
  if (!field) return;
  std::any value = ConfigManager::Instance()->ParseConfigField(cfg, strValue, field->type(), ex);
  if (!value.has_value()) {
    throw FormatError("\"{}\" is not a value of the field {}", strValue, field->name);
  }
  field->set(cfg, std::move(value));
}

std::any GetConfigValue(const Config& cfg, std::string_view propName) {
  const Field* field = NamedField(cfg, propName, "获取失败");
  if (!field) return {};
  field->type();  // describes the value's type, so that ConfigOperator knows it
  return field->get(cfg);
}

std::shared_ptr<Config> DeepCopyRow(const Config& cfg) {
  const Type& type = ClassOf(cfg);
  std::shared_ptr<Config> copy = std::dynamic_pointer_cast<Config>(type.Create());
  for (const Field* field : type.AllFields()) {
    if (!field->is_static) field->set(*copy, field->get(cfg));
  }
  return copy;
}

}  // namespace Pexa::QuolvanCore::ConfigUtils
