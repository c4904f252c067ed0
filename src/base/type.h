// Run-time descriptions of classes, fields and enumerations, for code that works by name: config
// rows, class lookup, launch configurations and the debug panel. base/describe.h makes them.
//
// Descriptions live as long as the process and never change, so they are compared by address and
// may be read from any thread.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Pexa {

// The root of every described class.
class Described {
 public:
  virtual ~Described() = default;

 protected:
  Described() = default;
  Described(const Described&) = default;
  Described& operator=(const Described&) = default;
};

// A sequence that is described as a list; a plain std::vector is described as an array.
template <class T>
struct List : std::vector<T> {
  using std::vector<T>::vector;
};

struct Type;

// Types refer to each other through these, so that a class can have a field of its own kind.
using TypeGetter = const Type& (*)();

// The attributes on a class, a field or a method: values of any types.
struct Marks {
  // The first mark of exactly this type, or null.
  template <class Mark>
  const Mark* Find() const {
    for (const std::any& value : values) {
      if (const Mark* mark = std::any_cast<Mark>(&value)) return mark;
    }
    return nullptr;
  }

  std::vector<std::any> values;
};

// Values travel as a std::any that holds exactly the described C++ type. Another type, or an
// object of another class, throws CastError.
struct Field {
  std::string name;
  TypeGetter type = nullptr;
  bool is_static = false;
  bool is_readonly = false;  // to its users; `set` writes it all the same
  Marks marks;
  std::function<std::any(const Described&)> get;
  std::function<void(Described&, std::any)> set;
  // The record inside the object, for a field of kind Class; otherwise empty.
  std::function<Described&(Described&)> nested;
};

// A static method, or a constructor, whose result is a std::shared_ptr<Described>.
struct Method {
  bool Accepts(std::span<const std::any> arguments) const;

  std::string name;
  TypeGetter result = nullptr;  // null for void
  std::vector<TypeGetter> parameters;
  Marks marks;
  std::function<std::any(std::span<const std::any>)> call;
};

struct EnumMember {
  std::string name;
  int32_t value = 0;
};

struct Type {
  enum class Kind {
    Bool,
    Char,  // char16_t
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float,
    Double,
    String,
    Optional,   // std::optional<element>
    Enum,       // an enumeration described with Boost.Describe
    Array,      // std::vector<element>
    List,       // List<element>
    Reference,  // std::shared_ptr<const element>, where the element is a class
    Class,
    Other,
  };

  // Whether this class is `other` or derives from it.
  bool IsA(const Type& other) const;

  // Own fields in declaration order, then the base's, and so on; static ones included.
  std::vector<const Field*> AllFields() const;

  // An own or inherited field of exactly this name, or null.
  const Field* FindField(std::string_view field_name) const;

  // A new object, made by the constructor that takes these arguments. Throws ArgumentError when
  // there is none, as for an abstract class.
  std::shared_ptr<Described> Create(std::span<const std::any> arguments = {}) const;

  // The value of a member's name or of a decimal number. Throws ArgumentError.
  int32_t ParseEnum(std::string_view text) const;

  // The name of the member with this value, or else the number.
  std::string EnumText(int32_t value) const;

  Kind kind = Kind::Other;
  const std::type_info* id = nullptr;
  std::string name;       // "ItemConfig"
  std::string full_name;  // "Game.ItemConfig"
  TypeGetter element = nullptr;

  // Classes.
  std::string module;
  const Type* base = nullptr;
  bool is_interface = false;
  Marks marks;                  // its own, not the base's
  std::vector<Field> fields;    // its own, in declaration order
  std::vector<Method> methods;  // its own static methods, in declaration order
  std::vector<Method> constructors;

  // Enumerations: ordered by value.
  std::vector<EnumMember> members;

  // Take a value apart, and put one together, without knowing its C++ type. The parts are:
  //   Array, List  the elements
  //   Optional     the value, or nothing
  //   Enum         one int32_t
  //   Reference    one std::shared_ptr<const Described>, or nothing for null
  std::vector<std::any> (*unpack)(const std::any& value) = nullptr;
  std::any (*pack)(std::vector<std::any> parts) = nullptr;
};

// The lookups below know the types that TypeOf<T>() or RegisterTypes has described so far.

// The description of a C++ type, or null.
const Type* FindType(const std::type_info& id);

// The description of an object's most derived class. Throws ArgumentError when it has none.
const Type& ClassOf(const Described& object);

// The first class of this full name in any module, or in one module; null when there is none.
const Type* FindClass(std::string_view full_name, bool ignore_case = false);
const Type* FindClassIn(std::string_view module, std::string_view full_name,
                        bool ignore_case = false);

// Keeps a finished description for the lookups. For base/describe.h.
const Type& AddType(Type type);

// A C++ type or linkage name in readable form, such as "Pexa::StateError" for
// typeid(StateError).name(); a name that is neither comes back unchanged.
std::string Demangled(const char* name);

}  // namespace Pexa
