// Makes the descriptions of base/type.h. A class describes itself in one static function:
//
//   struct Weapon : Item {
//     int32_t damage = 0;
//
//     static void Describe(ClassBuilder<Weapon>& type) {
//       type.Name("Game.Weapon").Base<Item>();
//       type.Field("damage", &Weapon::damage);
//     }
//   };
//
// An enumeration is declared with BOOST_DEFINE_ENUM_CLASS or described with BOOST_DESCRIBE_ENUM.
#pragma once

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include "base/error.h"
#include "base/type.h"

namespace Pexa {

// The description of T, made on first use. Any thread.
template <class T>
const Type& TypeOf();

// Describes types now, so that lookups by name and by object find them.
template <class... Types>
void RegisterTypes() {
  (TypeOf<Types>(), ...);
}

// The value inside a std::any. Throws CastError when that holds another type.
template <class T>
const T& ValueAs(const std::any& value) {
  if (const T* held = std::any_cast<T>(&value)) return *held;
  throw CastError("expected a value of type {}", TypeOf<T>().name);
}

// A mark that sets Field::is_readonly.
struct Readonly {};

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(Type& type) : type_(type) {
    if constexpr (std::is_default_constructible_v<T>) Constructor<>();
  }

  // The full name, with "." after each namespace. The default is the C++ name written that way.
  ClassBuilder& Name(std::string_view full_name) {
    type_.full_name = full_name;
    type_.name = full_name.substr(full_name.rfind('.') + 1);
    return *this;
  }

  // The group of classes that this one is looked up in. The default is the nameless module.
  ClassBuilder& Module(std::string_view module) {
    type_.module = module;
    return *this;
  }

  template <class BaseClass>
    requires std::derived_from<T, BaseClass>
  ClassBuilder& Base() {
    type_.base = &TypeOf<BaseClass>();
    return *this;
  }

  ClassBuilder& Interface() {
    type_.is_interface = true;
    return *this;
  }

  ClassBuilder& Mark(std::any mark) {
    type_.marks.values.push_back(std::move(mark));
    return *this;
  }

  template <class Value, class... FieldMarks>
  ClassBuilder& Field(std::string name, Value T::* member, FieldMarks... marks) {
    Pexa::Field& field = AddField<Value>(std::move(name), std::move(marks)...);
    field.get = [member](const Described& object) -> std::any { return Cast(object).*member; };
    field.set = [member](Described& object, std::any value) {
      Cast(object).*member = Take<Value>(value);
    };
    if constexpr (std::derived_from<Value, Described>) {
      field.nested = [member](Described& object) -> Described& { return Cast(object).*member; };
    }
    return *this;
  }

  template <class Value, class... FieldMarks>
  ClassBuilder& StaticField(std::string name, Value* variable, FieldMarks... marks) {
    Pexa::Field& field = AddField<Value>(std::move(name), std::move(marks)...);
    field.is_static = true;
    field.get = [variable](const Described&) -> std::any { return *variable; };
    field.set = [variable](Described&, std::any value) { *variable = Take<Value>(value); };
    return *this;
  }

  template <class Result, class... Args, class... MethodMarks>
  ClassBuilder& StaticMethod(std::string name, Result (*function)(Args...), MethodMarks... marks) {
    type_.methods.push_back(MakeMethod(std::move(name), function));
    (type_.methods.back().marks.values.emplace_back(std::move(marks)), ...);
    return *this;
  }

  // The constructor without arguments is found by itself.
  template <class... Args>
  ClassBuilder& Constructor() {
    type_.constructors.push_back(MakeMethod("new", &Construct<Args...>));
    return *this;
  }

 private:
  template <class Object>
  static auto& Cast(Object& object) {
    using Target = std::conditional_t<std::is_const_v<Object>, const T, T>;
    if (auto* target = dynamic_cast<Target*>(&object)) return *target;
    throw CastError("expected an object of class {}", TypeOf<T>().name);
  }

  template <class Value>
  static Value&& Take(std::any& value) {
    return std::move(const_cast<Value&>(ValueAs<Value>(value)));
  }

  template <class... Args>
  static std::shared_ptr<Described> Construct(Args... args) {
    return std::make_shared<T>(std::move(args)...);
  }

  template <class Value, class... FieldMarks>
  Pexa::Field& AddField(std::string name, FieldMarks... marks) {
    Pexa::Field& field = type_.fields.emplace_back();
    field.name = std::move(name);
    field.type = &TypeOf<Value>;
    field.is_readonly = (std::same_as<FieldMarks, Readonly> || ...);
    (field.marks.values.emplace_back(std::move(marks)), ...);
    return field;
  }

  template <class Result, class... Args>
  static Method MakeMethod(std::string name, Result (*function)(Args...)) {
    Method method{.name = std::move(name), .parameters = {&TypeOf<std::decay_t<Args>>...}};
    if constexpr (!std::is_void_v<Result>) method.result = &TypeOf<std::decay_t<Result>>;
    method.call = [function](std::span<const std::any> arguments) {
      if (arguments.size() != sizeof...(Args)) throw ArgumentError("wrong number of arguments");
      return Invoke(function, arguments, std::index_sequence_for<Args...>());
    };
    return method;
  }

  template <class Result, class... Args, size_t... I>
  static std::any Invoke(Result (*function)(Args...),
                         [[maybe_unused]] std::span<const std::any> arguments,
                         std::index_sequence<I...>) {
    if constexpr (std::is_void_v<Result>) {
      function(ValueAs<std::decay_t<Args>>(arguments[I])...);
      return {};
    } else {
      return function(ValueAs<std::decay_t<Args>>(arguments[I])...);
    }
  }

  Type& type_;
};

namespace Detail {

// In the order of Type::Kind.
using SimpleTypes = std::tuple<bool, char16_t, int8_t, uint8_t, int16_t, uint16_t, int32_t,
                               uint32_t, int64_t, uint64_t, float, double, std::string>;

// A description with the identity and the names of a C++ type.
Type BlankType(const std::type_info& id);

template <class Sequence>
void DescribeSequence(Type& type, Type::Kind kind) {
  using Element = typename Sequence::value_type;
  type.kind = kind;
  type.element = &TypeOf<Element>;
  type.unpack = [](const std::any& value) {
    std::vector<std::any> parts;
    for (const auto& element : ValueAs<Sequence>(value)) {
      parts.emplace_back(std::in_place_type<Element>, element);
    }
    return parts;
  };
  type.pack = [](std::vector<std::any> parts) -> std::any {
    Sequence sequence;
    sequence.reserve(parts.size());
    for (const std::any& part : parts) sequence.push_back(ValueAs<Element>(part));
    return sequence;
  };
}

template <class T>
void Fill(Type& type, std::type_identity<std::vector<T>>) {
  DescribeSequence<std::vector<T>>(type, Type::Kind::Array);
}

template <class T>
void Fill(Type& type, std::type_identity<List<T>>) {
  DescribeSequence<List<T>>(type, Type::Kind::List);
}

template <class T>
void Fill(Type& type, std::type_identity<std::optional<T>>) {
  type.kind = Type::Kind::Optional;
  type.element = &TypeOf<T>;
  type.unpack = [](const std::any& value) {
    const auto& optional = ValueAs<std::optional<T>>(value);
    return optional ? std::vector<std::any>(1, *optional) : std::vector<std::any>();
  };
  type.pack = [](std::vector<std::any> parts) -> std::any {
    return parts.empty() ? std::optional<T>() : std::optional<T>(ValueAs<T>(parts[0]));
  };
}

template <std::derived_from<Described> T>
void Fill(Type& type, std::type_identity<std::shared_ptr<const T>>) {
  using Untyped = std::shared_ptr<const Described>;
  type.kind = Type::Kind::Reference;
  type.element = &TypeOf<T>;
  type.unpack = [](const std::any& value) {
    const Untyped target = ValueAs<std::shared_ptr<const T>>(value);
    return target ? std::vector<std::any>(1, target) : std::vector<std::any>();
  };
  type.pack = [](std::vector<std::any> parts) -> std::any {
    const Untyped target = parts.empty() ? nullptr : ValueAs<Untyped>(parts[0]);
    auto typed = std::dynamic_pointer_cast<const T>(target);
    if (target && !typed) throw CastError("expected an object of class {}", TypeOf<T>().name);
    return typed;
  };
}

template <class T>
void DescribeEnum(Type& type) {
  type.kind = Type::Kind::Enum;
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto member) {
    type.members.push_back({member.name, static_cast<int32_t>(member.value)});
  });
  std::ranges::stable_sort(type.members, {}, &EnumMember::value);
  type.unpack = [](const std::any& value) {
    return std::vector<std::any>(1, static_cast<int32_t>(ValueAs<T>(value)));
  };
  type.pack = [](std::vector<std::any> parts) -> std::any {
    return static_cast<T>(ValueAs<int32_t>(parts.at(0)));
  };
}

template <class T>
void Fill([[maybe_unused]] Type& type, std::type_identity<T>) {
  if constexpr (boost::mp11::mp_contains<SimpleTypes, T>::value) {
    type.kind = static_cast<Type::Kind>(boost::mp11::mp_find<SimpleTypes, T>::value);
  } else if constexpr (boost::describe::has_describe_enumerators<T>::value) {
    DescribeEnum<T>(type);
  } else if constexpr (std::derived_from<T, Described>) {
    type.kind = Type::Kind::Class;
    if constexpr (!std::same_as<T, Described>) {
      ClassBuilder<T> builder(type);
      T::Describe(builder);
    }
  }
}

}  // namespace Detail

template <class T>
const Type& TypeOf() {
  static const Type& described = []() -> const Type& {
    Type type = Detail::BlankType(typeid(T));
    Detail::Fill(type, std::type_identity<T>());
    return AddType(std::move(type));
  }();
  return described;
}

}  // namespace Pexa
