#include "config/config_manager.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <ranges>

#include <pthread.h>

#include "base/error.h"
#include "base/text.h"
#include "config/values.h"
#include "engine/run_state.h"

namespace Pexa::QuolvanCore {
namespace {

// Building a row follows its references depth-first; past this many rows in the making a table
// is taken to be broken rather than deep.
constexpr size_t kDeepestChain = 1000;
// Each row in the making takes about a kilobyte of the stack, and a thread's stack may be small
// (a worker's on Android has 1 MiB): another row is begun only while this much of it is left,
// room for the row's own cells, a message and the unwinding of the failure.
constexpr uintptr_t kStackReserve = 64 * 1024;

// The calling thread's stack, which grows down from `top` towards `bottom`; empty when the
// system does not say.
struct StackRange {
  uintptr_t bottom = 0;
  uintptr_t top = 0;
};

StackRange ThreadStack() {
  thread_local const StackRange range = [] {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return StackRange{};
    void* low = nullptr;
    size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!known) return StackRange{};
    const auto bottom = reinterpret_cast<uintptr_t>(low);
    return StackRange{bottom, bottom + size};
  }();
  return range;
}

// Whether the calling thread's stack has less than kStackReserve left. The frame's own address
// is on the thread's stack, where a local may not be under AddressSanitizer; code that runs on a
// stack of its own making is not judged.
bool StackNearlyFull() {
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  const StackRange stack = ThreadStack();
  return here >= stack.bottom && here < stack.top && here - stack.bottom < kStackReserve;
}

// A reference cycle, or a chain too deep to follow. It passes through the lookups of the rows in
// the making, so that only the lookup that started the chain reports it.
class ReferenceChainError : public FormatError {
 public:
  using FormatError::FormatError;
};

std::mutex _iLock;
std::shared_ptr<ConfigManager> _instance;
const Engine::RestoredAtEnd kept{_instance};

// Frees rows one after another: a row's references, released in its destructor, come back here
// instead of freeing their rows inside it.
class ChainedRelease {
 public:
  explicit ChainedRelease(std::shared_ptr<Described> owner) : owner_(std::move(owner)) {}

  void operator()(Config*) {
    // Points at the list of the outermost release on this thread while it runs. A plain pointer:
    // rows may be released after the thread's objects are gone.
    thread_local std::vector<std::shared_ptr<Described>>* pending = nullptr;
    if (pending) {
      pending->push_back(std::move(owner_));
      return;
    }
    std::vector<std::shared_ptr<Described>> rows;
    rows.push_back(std::move(owner_));
    pending = &rows;
    while (!rows.empty()) {
      std::shared_ptr<Described> next = std::move(rows.back());
      rows.pop_back();
      next.reset();
    }
    pending = nullptr;
  }

 private:
  std::shared_ptr<Described> owner_;
};

// The type that a field's values reference, through up to three array levels or one list.
const Type* ReferencedClass(const Type& field_type) {
  const Type* type = &field_type;
  if (type->kind == Type::Kind::List) {
    type = &type->element();
  } else {
    for (int level = 0; level < 3 && type->kind == Type::Kind::Array; ++level) {
      type = &type->element();
    }
  }
  return IsRowReference(*type) ? &type->element() : nullptr;
}

}  // namespace

ConfigManager::BuildGuard::BuildGuard(ConfigManager& store, const Type& type, int64_t id,
                                      const VaryingKey& key)
    : store_(store) {
  const int32_t hash = key->GetHashCode();
  for (const Building& outer : store.building_) {
    if (outer.type == &type && outer.id == id && outer.key->GetHashCode() == hash &&
        outer.key->Equals(key.get())) {
      throw ReferenceChainError("the row {} of {} references itself", id, type.name);
    }
  }
  if (store.building_.size() >= kDeepestChain) {
    throw ReferenceChainError("the references reach more than {} rows deep", kDeepestChain);
  }
  if (StackNearlyFull()) {
    throw ReferenceChainError(
        "the references reach {} rows deep, more than this thread's stack holds",
        store.building_.size());
  }
  store.building_.push_back({&type, id, key.get()});
}

std::vector<std::string_view> ConfigManager::FileLineInfo::LineData() const {
  return Split(line, '\t');
}

std::shared_ptr<ConfigManager> ConfigManager::Instance() {
  const std::scoped_lock lock(_iLock);
  if (!_instance) _instance = std::make_shared<ConfigManager>();
  return _instance;
}

void ConfigManager::Reset() {
  std::shared_ptr<ConfigManager> old;
  const std::scoped_lock lock(_iLock);
  old = std::move(_instance);
}

void ConfigManager::Destroy() {
  {
    const std::scoped_lock lock(lock_);
    built_.Clear();
    m_configDataDic.clear();
    m_dicFileData.clear();
    m_byteDataDic.clear();
    m_dicFileFieldInfo.clear();
  }
  Reset();
}

bool ConfigManager::IsConfigAsset(const Field& field) {
  const std::optional<std::string> header = GetConfigClassName(field.type());
  return header && Pexa::Contains(*header, "string") && field.marks.Find<ConfigAssetAttribute>();
}

std::optional<std::vector<std::string>> ConfigManager::getFieldInfoByType(const Type& t) const {
  const std::scoped_lock lock(lock_);
  const auto found = m_dicFileFieldInfo.find(&t);
  if (found == m_dicFileFieldInfo.end()) return std::nullopt;
  return found->second;
}

std::shared_ptr<Config> ConfigManager::NewRow(const Type& cls) {
  std::shared_ptr<Described> made = cls.Create();
  auto* row = dynamic_cast<Config*>(made.get());
  if (!row) return nullptr;
  return std::shared_ptr<Config>(row, ChainedRelease(std::move(made)));
}

const ConfigManager::Variant* ConfigManager::FindBuilt(const Type& type, int64_t id,
                                                       const VaryingKey& key) const {
  const auto table = m_configDataDic.find(&type);
  if (table == m_configDataDic.end()) return nullptr;
  const auto variants = table->second.find(id);
  if (variants == table->second.end()) return nullptr;
  const int32_t hash = key->GetHashCode();
  const auto found = std::ranges::find_if(variants->second, [&](const Variant& variant) {
    return variant.hash == hash && variant.key->Equals(key.get());
  });
  return found == variants->second.end() ? nullptr : &*found;
}

bool ConfigManager::HasBuilt(const Type& type, int64_t id, const VaryingKey& key) const {
  try {
    return FindBuilt(type, id, key) != nullptr;
  } catch (const std::exception&) {
    return false;  // a key class that is not described finds nothing
  }
}

void ConfigManager::KeepBuilt(const Type& type, int64_t id, const VaryingKey& key,
                              std::shared_ptr<Config> row) {
  m_configDataDic[&type][id].push_back({key->GetHashCode(), key, std::move(row)});
}

ConfigPtr ConfigManager::GetConfigFromDic(const Type* type, int64_t id, const VaryingKey& ex) {
  return LookUp(type, id, ex, UsedAssetBundle || AllowBinary);
}

ConfigPtr ConfigManager::LookUp(const Type* type, int64_t id, const VaryingKey& ex,
                                bool binary_first) {
  if (!type) return nullptr;
  const VaryingKey& key = Key(ex);
  // A row built before is the common case, and needs nothing more than finding it.
  const bool plain = key == VaryingExtension::DefaultEx();
  if (plain) {
    if (ConfigPtr row = built_.Find(*type, id)) return row;
  }
  const std::scoped_lock lock(lock_);
  const auto found = [&]() -> ConfigPtr {
    const Variant* built = FindBuilt(*type, id, key);
    if (!built) return nullptr;
    if (plain) built_.Publish(*type, id, built->row);
    return built->row;
  };
  // Finding a variant asks the key for its hash and equality, which fail for a key class that is
  // not described; that is reported like a row that fails to build.
  try {
    if (ConfigPtr row = found()) return row;
    if (binary_first) BinaryInfoChangeToDic(*type, id, key);
    StrInfoChangeToDic(*type, id, key);
    if (!IsExistConfigFromDic(*type, id, key)) return nullptr;
    return found();
  } catch (const ReferenceChainError& error) {
    if (!building_.empty()) throw;
    Debug(type->name, " id: ", id, " parse error! Because ", error.what());
  } catch (const std::exception& error) {
    Debug(type->name, " id: ", id, " parse error! Because ", error.what());
  }
  return nullptr;
}

ConfigPtr ConfigManager::GetConfigByteFromDic(const Type* type, int64_t id, const VaryingKey& ex) {
  return LookUp(type, id, ex, true);
}

void ConfigManager::ConvertInfoToDic(const Type& t, int64_t id, const VaryingKey& ex) {
  const std::scoped_lock lock(lock_);
  if (UsedAssetBundle || AllowBinary) BinaryInfoChangeToDic(t, id, Key(ex));
  StrInfoChangeToDic(t, id, Key(ex));
}

std::optional<std::vector<ConfigPtr>> ConfigManager::GetConfigDic(const Type& type) {
  const std::scoped_lock lock(lock_);
  if (!IsExistDic(type)) return std::nullopt;
  std::vector<int64_t> ids;
  if (const auto binary = m_byteDataDic.find(&type); binary != m_byteDataDic.end()) {
    ids = binary->second.order;
  }
  if (const auto text = m_dicFileData.find(&type); text != m_dicFileData.end()) {
    ids.insert(ids.end(), text->second.order.begin(), text->second.order.end());
  }
  std::vector<ConfigPtr> rows;
  rows.reserve(ids.size());
  for (const int64_t id : ids) rows.push_back(GetConfigFromDic(&type, id));
  return rows;
}

bool ConfigManager::IsExistDic(const Type& type) {
  const std::scoped_lock lock(lock_);
  if (m_configDataDic.contains(&type)) return true;
  Debug("不存在类名为", type.full_name, "的配置表！");
  return false;
}

bool ConfigManager::IsExistConfigFromDic(const Type& configName, int64_t id, const VaryingKey& ex) {
  const std::scoped_lock lock(lock_);
  const auto table = m_configDataDic.find(&configName);
  if (table == m_configDataDic.end()) {
    Debug("不存在类名为", configName.full_name, "的配置表！");
    return false;
  }
  const auto variants = table->second.find(id);
  if (variants == table->second.end()) {
    if (id != 0) Debug("类名为", configName.full_name, "的配置表中不存在ID为", id, "的配置！");
    return false;
  }
  if (HasBuilt(configName, id, Key(ex))) return true;
  Debug("带附加参数的key值Config不存在！  configName = ", configName.full_name, " , id = ", id,
        " , key = ", Key(ex)->ToString());
  return false;
}

bool ConfigManager::Contains(const Type& type, int64_t id) const {
  const std::scoped_lock lock(lock_);
  if (const auto binary = m_byteDataDic.find(&type); binary != m_byteDataDic.end()) {
    return binary->second.rows.contains(id);
  }
  const auto text = m_dicFileData.find(&type);
  return text != m_dicFileData.end() && text->second.rows.contains(id);
}

void ConfigManager::addConfigToDic(std::shared_ptr<Config> c) {
  if (!c) throw ArgumentError("addConfigToDic needs a row");
  const Type& type = ClassOf(*c);
  const std::scoped_lock lock(lock_);
  const int64_t id = c->id;
  if (m_configDataDic[&type].contains(id)) {
    Debug("类名为", type.full_name, "的配置表中已存在对应的实例！");
    return;
  }
  KeepBuilt(type, id, VaryingExtension::DefaultEx(), std::move(c));
}

bool ConfigManager::removeConfigFromDic(const Type& type, int64_t id) {
  const std::scoped_lock lock(lock_);
  built_.Withdraw(type, id);
  const auto table = m_configDataDic.find(&type);
  return table != m_configDataDic.end() && table->second.erase(id) > 0;
}

std::vector<const Type*> ConfigManager::GetConfigTypeField(const Type& t) {
  std::vector<const Type*> classes;
  for (const Field* field : t.AllFields()) {
    if (const Type* referenced = ReferencedClass(field->type())) classes.push_back(referenced);
  }
  return classes;
}

std::optional<std::vector<const Type*>> ConfigManager::GetConfigTypePriorityArray(const Type& t) {
  if (!IsConfigClass(t)) return std::nullopt;
  struct Reached {
    const Type* type;
    std::vector<const Type*> path;  // from t to the class that referenced this one
  };
  std::deque<Reached> queue;
  for (const Type* referenced : GetConfigTypeField(t)) queue.push_back({referenced, {&t}});
  std::vector<const Type*> order;
  while (!queue.empty()) {
    Reached reached = std::move(queue.front());
    queue.pop_front();
    order.push_back(reached.type);
    if (std::ranges::find(reached.path, reached.type) != reached.path.end()) continue;
    reached.path.push_back(reached.type);
    for (const Type* referenced : GetConfigTypeField(*reached.type)) {
      queue.push_back({referenced, reached.path});
    }
  }
  std::ranges::reverse(order);
  return order;
}

}  // namespace Pexa::QuolvanCore
