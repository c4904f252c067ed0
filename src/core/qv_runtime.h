// The code modules in which classes are looked up by name, and instances made by name. A module
// is a name that classes carry in their descriptions (base/type.h). Any thread.
#pragma once

#include <any>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/describe.h"
#include "base/error.h"
#include "base/type.h"

namespace Pexa::QuolvanCore::QVRuntime {

// Appends the modules to the list; the list is never replaced, so a module may stand twice.
void SetAssemblyList(const std::vector<std::string>& asm_);
void Add(std::string asm_);
// Removes the first occurrence.
void Remove(std::string_view asm_);

// The class of this full name in the first module that has it, or else in any module; the name
// may be qualified as "Full.Name, Module". Without modules only the lookup in any module is made.
// Null, logged at error level through the core logger, when none has it.
const Type* GetType(std::string_view name, bool ignoreCase);

// A new instance made by the constructor that takes `args`. Throws ArgumentError when there is
// none, or when no class has the name.
std::shared_ptr<Described> Instance(const Type& t, std::span<const std::any> args);
std::shared_ptr<Described> Instance(std::string_view name, bool ignoreCase,
                                    std::span<const std::any> args);

// Made by the parameterless constructor; null when no class has the name. Throws CastError when
// the class is not a T.
template <class T>
std::shared_ptr<T> Instance(std::string_view name, bool ignoreCase) {
  const Type* type = GetType(name, ignoreCase);
  if (type == nullptr) return nullptr;
  std::shared_ptr<T> instance = std::dynamic_pointer_cast<T>(Instance(*type, {}));
  if (!instance) throw CastError("{} is no {}", type->full_name, TypeOf<T>().full_name);
  return instance;
}

// By T's simple name.
template <class T>
std::shared_ptr<T> Instance(bool ignoreCase) {
  return Instance<T>(TypeOf<T>().name, ignoreCase);
}

}  // namespace Pexa::QuolvanCore::QVRuntime
