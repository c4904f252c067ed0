/*
 * Keeps one mutex-guarded list of module names and turns a class name into its description, then
 * into an object. A lookup tries the modules in list order, so the earlier one wins when two have
 * the name, and then falls back to a global search. The mutex is not recursive, so nothing called
 * while it is held may re-enter these functions.
 */
#include "core/qv_runtime.h"

#include <algorithm>
#include <mutex>

#include "base/text.h"
#include "core/log.h"
#include "engine/run_state.h"

namespace Pexa::QuolvanCore::QVRuntime {

namespace {

struct Modules {
  std::mutex mLoader;
  std::vector<std::string> AssemblyList;
};

Modules& GetModules() {
  static Engine::PerRun<Modules> modules;
  return *modules;
}

// "Full.Name" or "Full.Name, Module".
const Type* FindGlobally(std::string_view name) {
  // The first comma splits the name: "A.B, Core" looks for A.B in module Core.
  const size_t comma = name.find(',');
  if (comma == std::string_view::npos) return FindClass(Trim(name));
  return FindClassIn(Trim(name.substr(comma + 1)), Trim(name.substr(0, comma)));
}

}  // namespace

void SetAssemblyList(const std::vector<std::string>& asm_) {
  Modules& modules = GetModules();
  const std::scoped_lock lock(modules.mLoader);
  modules.AssemblyList.insert(modules.AssemblyList.end(), asm_.begin(), asm_.end());
}

void Add(std::string asm_) {
  Modules& modules = GetModules();
  const std::scoped_lock lock(modules.mLoader);
  modules.AssemblyList.push_back(std::move(asm_));
}

void Remove(std::string_view asm_) {
  Modules& modules = GetModules();
  const std::scoped_lock lock(modules.mLoader);
  // {A, B, A} becomes {B, A}: A is still searched, but now after B.
  if (const auto found = std::ranges::find(modules.AssemblyList, asm_);
      found != modules.AssemblyList.end()) {
    modules.AssemblyList.erase(found);
  }
}

const Type* GetType(std::string_view name, bool ignoreCase) {
  Modules& modules = GetModules();
  const std::scoped_lock lock(modules.mLoader);
  // An empty list returns here, so a miss does not reach the error line below.
  if (modules.AssemblyList.empty()) return FindGlobally(name);
  for (const std::string& module : modules.AssemblyList) {
    if (const Type* type = FindClassIn(module, name, ignoreCase)) return type;
  }
  if (const Type* type = FindGlobally(name)) return type;
  Log::Error(name, " is null");
  return nullptr;
}

std::shared_ptr<Described> Instance(const Type& t, std::span<const std::any> args) {
  return t.Create(args);
}

std::shared_ptr<Described> Instance(std::string_view name, bool ignoreCase,
                                    std::span<const std::any> args) {
  const Type* type = GetType(name, ignoreCase);
  if (type == nullptr) throw ArgumentError("no class is named {}", name);
  // GetType has released the mutex by now, so a constructor may look up classes itself.
  return Instance(*type, args);
}

}  // namespace Pexa::QuolvanCore::QVRuntime
