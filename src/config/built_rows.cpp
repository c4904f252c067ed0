#include "config/built_rows.h"

#include <bit>

namespace Pexa::QuolvanCore {
namespace {

// Room for the classes of a game's tables; classes beyond it are looked up under the lock.
constexpr size_t kClassSlots = 1024;
constexpr size_t kFirstIdSlots = 64;

size_t Mix(uint64_t value) {
  value ^= value >> 33;
  value *= 0xFF51AFD7ED558CCDULL;
  value ^= value >> 33;
  return static_cast<size_t>(value);
}

}  // namespace

// One class's ids, open-addressed and at most half full. A slot, once claimed for an id, stays
// that id's: only its entry changes, to null when the row is withdrawn.
class BuiltRows::Table {
 public:
  explicit Table(size_t capacity) : mask_(capacity - 1), slots_(new Slot[capacity]) {}

  const Entry* Find(int64_t id) const {
    for (size_t index = Mix(static_cast<uint64_t>(id));; ++index) {
      const Slot& slot = slots_[index & mask_];
      if (!slot.claimed.load(std::memory_order_acquire)) return nullptr;
      if (slot.id.load(std::memory_order_relaxed) == id) {
        return slot.entry.load(std::memory_order_acquire);
      }
    }
  }

  // Sets the id's entry; false when the table would be more than half full.
  bool Set(int64_t id, const Entry* entry) {
    for (size_t index = Mix(static_cast<uint64_t>(id));; ++index) {
      Slot& slot = slots_[index & mask_];
      if (!slot.claimed.load(std::memory_order_relaxed)) {
        if (2 * (claimed_ + 1) > mask_ + 1) return false;
        ++claimed_;
        slot.id.store(id, std::memory_order_relaxed);
        slot.entry.store(entry, std::memory_order_relaxed);
        slot.claimed.store(true, std::memory_order_release);
        return true;
      }
      if (slot.id.load(std::memory_order_relaxed) == id) {
        slot.entry.store(entry, std::memory_order_release);
        return true;
      }
    }
  }

  // A table twice the size with the entries that are set.
  std::unique_ptr<Table> Grown() const {
    auto grown = std::make_unique<Table>(2 * (mask_ + 1));
    for (size_t index = 0; index <= mask_; ++index) {
      const Slot& slot = slots_[index];
      const Entry* entry = slot.entry.load(std::memory_order_relaxed);
      if (slot.claimed.load(std::memory_order_relaxed) && entry) {
        grown->Set(slot.id.load(std::memory_order_relaxed), entry);
      }
    }
    return grown;
  }

 private:
  struct Slot {
    std::atomic<bool> claimed = false;
    std::atomic<int64_t> id = 0;
    std::atomic<const Entry*> entry = nullptr;
  };

  const size_t mask_;
  const std::unique_ptr<Slot[]> slots_;
  size_t claimed_ = 0;  // under the store's lock
};

BuiltRows::BuiltRows() : classes_(new ClassSlot[kClassSlots]) {}

BuiltRows::~BuiltRows() = default;

BuiltRows::ClassSlot* BuiltRows::SlotOf(const Type& type) const {
  const size_t first = Mix(std::bit_cast<uintptr_t>(&type));
  for (size_t step = 0; step < kClassSlots; ++step) {
    ClassSlot& slot = classes_[(first + step) % kClassSlots];
    const Type* claimed = slot.type.load(std::memory_order_acquire);
    if (claimed == &type) return &slot;
    if (!claimed) return nullptr;
  }
  return nullptr;
}

BuiltRows::ClassSlot* BuiltRows::Claim(const Type& type) {
  const size_t first = Mix(std::bit_cast<uintptr_t>(&type));
  for (size_t step = 0; step < kClassSlots; ++step) {
    ClassSlot& slot = classes_[(first + step) % kClassSlots];
    const Type* claimed = slot.type.load(std::memory_order_relaxed);
    if (claimed == &type) return &slot;
    if (!claimed) {
      slot.type.store(&type, std::memory_order_release);
      return &slot;
    }
  }
  return nullptr;
}

ConfigPtr BuiltRows::Find(const Type& type, int64_t id) const {
  const ClassSlot* slot = SlotOf(type);
  const Table* table = slot ? slot->table.load(std::memory_order_acquire) : nullptr;
  const Entry* entry = table ? table->Find(id) : nullptr;
  return entry ? entry->lock() : nullptr;
}

void BuiltRows::Publish(const Type& type, int64_t id, const std::shared_ptr<Config>& row) {
  ClassSlot* slot = Claim(type);
  if (!slot) return;
  const Entry* entry = &entries_.emplace_back(row);
  Table* table = slot->table.load(std::memory_order_relaxed);
  if (table && table->Set(id, entry)) return;
  // None yet, or full: a new table, which Find sees only once it holds every entry.
  std::unique_ptr<Table> next = table ? table->Grown() : std::make_unique<Table>(kFirstIdSlots);
  next->Set(id, entry);
  slot->table.store(tables_.emplace_back(std::move(next)).get(), std::memory_order_release);
}

void BuiltRows::Withdraw(const Type& type, int64_t id) {
  const ClassSlot* slot = SlotOf(type);
  Table* table = slot ? slot->table.load(std::memory_order_relaxed) : nullptr;
  if (table && table->Find(id)) table->Set(id, nullptr);
}

void BuiltRows::Withdraw(const Type& type) {
  if (ClassSlot* slot = SlotOf(type)) slot->table.store(nullptr, std::memory_order_release);
}

void BuiltRows::Clear() {
  for (size_t index = 0; index < kClassSlots; ++index) {
    classes_[index].table.store(nullptr, std::memory_order_release);
  }
}

}  // namespace Pexa::QuolvanCore
