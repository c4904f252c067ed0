/*
 * Keeps the process-wide registry of type descriptions and answers questions about them by C++
 * type or by name. AddType stores a description once, and the lookups hand out pointers to that
 * stored copy. A mutex guards the registry only during a lookup or an insertion; the descriptions
 * themselves are read without it, which relies on their staying unchanged once added.
 */
#include "base/type.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include <boost/core/demangle.hpp>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"

namespace Pexa {
namespace {

struct Registry {
  std::mutex mutex;
  // A deque, because appending to it leaves the existing elements where they are; by_id and the
  // callers hold their addresses.
  std::deque<Type> types;
  std::unordered_map<std::type_index, const Type*> by_id;
};

Registry& GetRegistry() {
  // Never destroyed: the destructors of other process-wide objects may still read descriptions.
  static Registry& registry = *new Registry;
  return registry;
}

const Type* FindClassWhere(std::optional<std::string_view> module, std::string_view full_name,
                           bool ignore_case) {
  Registry& registry = GetRegistry();
  const std::scoped_lock lock(registry.mutex);
  // Goes through the types in the order of registration, so the first match wins. No module means
  // any module, whereas an empty name matches only types whose module is empty.
  const auto found = std::ranges::find_if(registry.types, [&](const Type& type) {
    return type.kind == Type::Kind::Class && (!module || type.module == *module) &&
           (ignore_case ? EqualsIgnoreCase(type.full_name, full_name)
                        : type.full_name == full_name);
  });
  return found == registry.types.end() ? nullptr : &*found;
}

}  // namespace

bool Method::Accepts(std::span<const std::any> arguments) const {
  // The counts must agree as well as the exact types. Nothing is converted: an int32_t argument
  // does not fit an int64_t parameter.
  return std::ranges::equal(parameters, arguments, [](TypeGetter type, const std::any& argument) {
    return *type().id == argument.type();
  });
}

bool Type::IsA(const Type& other) const { return this == &other || (base && base->IsA(other)); }

std::vector<const Field*> Type::AllFields() const {
  std::vector<const Field*> all;
  // A base field with the same name as a derived one is listed too, after it.
  for (const Type* type = this; type; type = type->base) {
    for (const Field& field : type->fields) all.push_back(&field);
  }
  return all;
}

const Field* Type::FindField(std::string_view field_name) const {
  // Own fields come first, so one hides a base field of the same name.
  const auto found = std::ranges::find(fields, field_name, &Field::name);
  if (found != fields.end()) return &*found;
  return base ? base->FindField(field_name) : nullptr;
}

std::shared_ptr<Described> Type::Create(std::span<const std::any> arguments) const {
  // The first constructor that accepts the arguments is used, so their order decides when several
  // would.
  for (const Method& constructor : constructors) {
    if (!constructor.Accepts(arguments)) continue;
    return std::any_cast<std::shared_ptr<Described>>(constructor.call(arguments));
  }
  throw ArgumentError("{} has no constructor for these {} arguments", full_name, arguments.size());
}

int32_t Type::ParseEnum(std::string_view text) const {
  const auto found = std::ranges::find(members, Trim(text), &EnumMember::name);
  if (found != members.end()) return found->value;
  // A number is taken as it is, even when no member has that value.
  if (const std::optional<int32_t> number = TryParseNumber<int32_t>(text)) return *number;
  throw ArgumentError("\"{}\" is not a member of {}", text, name);
}

std::string Type::EnumText(int32_t value) const {
  // When members share a value, the first in the list gives the name.
  const auto found = std::ranges::find(members, value, &EnumMember::value);
  return found != members.end() ? found->name : NumberText(value);
}

const Type* FindType(const std::type_info& id) {
  Registry& registry = GetRegistry();
  const std::scoped_lock lock(registry.mutex);
  const auto found = registry.by_id.find(id);
  return found == registry.by_id.end() ? nullptr : found->second;
}

const Type& ClassOf(const Described& object) {
  // Described has a virtual destructor, so typeid gives the object's dynamic class, not Described.
  if (const Type* type = FindType(typeid(object))) return *type;
  throw ArgumentError("the class {} is not registered", typeid(object).name());
}

const Type* FindClass(std::string_view full_name, bool ignore_case) {
  return FindClassWhere(std::nullopt, full_name, ignore_case);
}

const Type* FindClassIn(std::string_view module, std::string_view full_name, bool ignore_case) {
  return FindClassWhere(module, full_name, ignore_case);
}

const Type& AddType(Type type) {
  Registry& registry = GetRegistry();
  const std::scoped_lock lock(registry.mutex);
  const Type& added = registry.types.emplace_back(std::move(type));
  // The id must not be null. An id that is already present keeps its earlier entry, and FindType
  // goes on answering that one.
  registry.by_id.emplace(*added.id, &added);
  return added;
}

std::string Demangled(const char* name) { return boost::core::demangle(name); }

}  // namespace Pexa
