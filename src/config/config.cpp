/*
 * Chooses the class of a table row, compares and hashes the keys that rows vary by, and works out
 * numbers that depend on a level. SubClassPicker turns the marks on a type into one function from
 * a row's text to a class name. Keys are compared and hashed field by field through reflection
 * unless their class overrides that, as the level key does. Reflection sees only what the Describe
 * functions register, so a field left out there takes no part.
 */
#include "config/config.h"

#include <algorithm>

#include "base/error.h"
#include "config/values.h"
#include "core/math/scalar_math.h"

namespace Pexa::QuolvanCore {
namespace {

// The key of the lookups that name none.
class DefaultVaryingExtension final : public VaryingExtension {
 public:
  bool Equals(const VaryingExtension*) const override { return true; }
  int32_t GetHashCode() const override { return 9527; }

  static void Describe(ClassBuilder<DefaultVaryingExtension>& type) {
    type.Name("QuolvanCore.VaryingExtension.DefaultVaryingExtension").Base<VaryingExtension>();
  }
};

// h * 3 + value, wrapping as a signed 32-bit number does.
int32_t HashStep(int32_t h, int32_t value) {
  // Goes through unsigned numbers because overflow of signed ones is undefined.
  return static_cast<int32_t>(static_cast<uint32_t>(h) * 3u + static_cast<uint32_t>(value));
}

// CreateDelegate unpacks only a string or an optional string, so a method that returns anything
// else must not get that far.
bool ReturnsText(const Method& method) {
  if (!method.result) return false;
  const Type& result = method.result();
  return result.kind == Type::Kind::String ||
         (result.kind == Type::Kind::Optional && result.element().kind == Type::Kind::String);
}

}  // namespace

void Config::Describe(ClassBuilder<Config>& type) {
  type.Name("QuolvanCore.Config");
  type.Field("id", &Config::id, Readonly());
  type.Field("describe", &Config::describe, Readonly());
}

bool IsConfigClass(const Type& type) {
  return type.kind == Type::Kind::Class && !type.is_interface && type.IsA(TypeOf<Config>());
}

std::optional<std::string> SubClassAttribute::GetDerivedSubType(const std::string& value) const {
  // Null means no class name at all, unlike an empty name. Otherwise the value fills the format:
  // "Item{}" with "Sword" gives "ItemSword".
  if (ExcludeEmpty && value.empty()) return std::nullopt;
  if (FormatFieldValue.empty()) return value;
  try {
    return fmt::format(fmt::runtime(FormatFieldValue), value);
  } catch (const fmt::format_error& error) {
    throw FormatError("the sub-class format \"{}\" is not valid: {}", FormatFieldValue,
                      error.what());
  }
}

GetSubClassName SubClassExAttribute::CreateDelegate(const Type* type) {
  if (!type) return {};
  // The first method that fits is taken. A marked one with another signature is passed over
  // without an error.
  const auto found = std::ranges::find_if(type->methods, [](const Method& method) {
    return method.marks.Find<SubClassExAttribute>() && ReturnsText(method) &&
           method.parameters.size() == 1 && method.parameters[0]().kind == Type::Kind::String;
  });
  if (found == type->methods.end()) return {};
  // Points into the type's own list, so the type must outlive the delegate and its methods must
  // not move.
  const Method* method = &*found;
  return [method](const std::string& value) -> std::optional<std::string> {
    const std::any result = method->call(std::vector<std::any>{value});
    if (const auto* text = std::any_cast<std::string>(&result)) return *text;
    return std::any_cast<std::optional<std::string>>(result);
  };
}

GetSubClassName SubClassPicker(const Type& type) {
  const auto* sub_class = type.marks.Find<SubClassAttribute>();
  // A marked method counts only on a type that has this mark as well; it then goes before the
  // format.
  if (!sub_class) return {};
  if (GetSubClassName method = SubClassExAttribute::CreateDelegate(&type)) return method;
  return [sub_class](const std::string& value) { return sub_class->GetDerivedSubType(value); };
}

bool VaryingExtension::Equals(const VaryingExtension* obj) const {
  // Both keys must be of the same class, or the fields of one could not be read from the other.
  if (!obj || typeid(*obj) != typeid(*this)) return false;
  return std::ranges::all_of(ClassOf(*this).AllFields(), [&](const Field* field) {
    return field->is_static || ValuesEqual(field->type(), field->get(*this), field->get(*obj));
  });
}

// Covers the same fields as Equals, so that equal keys get equal hashes. Change the two together.
int32_t VaryingExtension::GetHashCode() const {
  int32_t h = 17;
  for (const Field* field : ClassOf(*this).AllFields()) {
    if (!field->is_static) h = HashStep(h, ValueHash(field->type(), field->get(*this)));
  }
  return h;
}

std::string VaryingExtension::ToString() const {
  const Type* type = FindType(typeid(*this));
  return type ? type->full_name : typeid(*this).name();
}

const VaryingKey& VaryingExtension::DefaultEx() {
  // Built once, on the first call, even if several threads arrive together. The type is registered
  // before the key exists.
  static const VaryingKey key = [] {
    RegisterTypes<DefaultVaryingExtension>();
    return std::make_shared<const DefaultVaryingExtension>();
  }();
  return key;
}

void VaryingExtension::Describe(ClassBuilder<VaryingExtension>& type) {
  type.Name("QuolvanCore.VaryingExtension");
}

bool LevelVaryingExtension::Equals(const VaryingExtension* obj) const {
  if (!obj || typeid(*obj) != typeid(*this)) return false;
  return static_cast<const LevelVaryingExtension*>(obj)->Lv == Lv;
}

int32_t LevelVaryingExtension::GetHashCode() const {
  // The order of the levels counts: 2, 5 gives 17 * 3 + 2 = 53 and then 164, while 5, 2 gives 56
  // and then 170.
  int32_t h = 17;
  for (const int32_t level : Lv) h = HashStep(h, level);
  return h;
}

std::string LevelVaryingExtension::ToString() const {
  return TypeOf<LevelVaryingExtension>().full_name;
}

void LevelVaryingExtension::Describe(ClassBuilder<LevelVaryingExtension>& type) {
  type.Name("QuolvanCore.LevelVaryingExtension").Base<VaryingExtension>();
  type.Field("Lv", &LevelVaryingExtension::Lv, Readonly());
}

void ConfigVaryingNumber::Describe(ClassBuilder<ConfigVaryingNumber>& type) {
  type.Name("QuolvanCore.ConfigVaryingNumber").Base<Config>();
}

// Only the first level counts, and a key of another class, or null, reads as level 1. With
// FirstItem 10, Tolerance 2 and ExtendArray {0, 5}, level 4 gives a = 3, so 16 from the line plus
// the last item, 5, makes 21. Level 0 gives FirstItem alone, even when ExtendArray is empty.
double ConfigLevelVar::GetValue(const VaryingExtension* ex) const {
  int32_t a = 0;
  if (const auto* level = dynamic_cast<const LevelVaryingExtension*>(ex)) {
    if (level->Lv.empty()) throw RangeError("the level key has no level");
    // Subtracts unsigned, so the lowest possible level wraps to the highest number instead of
    // overflowing.
    a = static_cast<int32_t>(static_cast<uint32_t>(level->Lv[0]) - 1u);
    if (a < 0) return FirstItem;
  }
  if (ExtendArray.empty()) throw RangeError("ConfigLevelVar {} has an empty ExtendArray", id);
  const int32_t last = static_cast<int32_t>(ExtendArray.size()) - 1;
  const double linear = FirstItem + Tolerance * a;
  return linear + ExtendArray[static_cast<size_t>(QVMath::Clamp(a, 0, last))];
}

// The grade has no effect on the result. An empty list throws, as it does for any level key.
double ConfigLevelVar::GetValue(int32_t /*grade*/, std::vector<int32_t> lv) const {
  const LevelVaryingExtension key(std::move(lv));
  return GetValue(&key);
}

// The columns of a binary table find their fields by these names, so renaming one here makes rows
// from older tables throw when they are built.
void ConfigLevelVar::Describe(ClassBuilder<ConfigLevelVar>& type) {
  type.Name("QuolvanCore.ConfigLevelVar").Base<ConfigVaryingNumber>();
  type.Field("Name", &ConfigLevelVar::Name, Readonly());
  type.Field("FirstItem", &ConfigLevelVar::FirstItem, Readonly());
  type.Field("Tolerance", &ConfigLevelVar::Tolerance, Readonly());
  type.Field("ExtendArray", &ConfigLevelVar::ExtendArray, Readonly());
}

}  // namespace Pexa::QuolvanCore
