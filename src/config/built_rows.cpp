#include "config/built_rows.h"

#include <algorithm>
#include <bit>
#include <thread>

namespace Pexa::QuolvanCore {
namespace {

// Room for the classes of a game's tables; classes beyond it are looked up under the lock.
constexpr size_t kClassSlots = 1024;
constexpr size_t kFirstIdSlots = 64;
// What may wait to be freed beyond what the index holds.
constexpr size_t kRetiredSlack = 16 * 1024;

size_t Mix(uint64_t value) {
  value ^= value >> 33;
  value *= 0xFF51AFD7ED558CCDULL;
  value ^= value >> 33;
  return static_cast<size_t>(value);
}

// The readers' counter of the calling thread, one of `count`.
size_t ReaderShard(size_t count) {
  static std::atomic<size_t> next = 0;
  thread_local const size_t shard = next.fetch_add(1, std::memory_order_relaxed);
  return shard % count;
}

}  // namespace

// One class's ids, open-addressed and at most half claimed. A slot, once claimed for an id, stays
// that id's: only its entry changes, to null when the row is withdrawn. A table that fills is
// replaced by one sized for the entries that are set.
class BuiltRows::Table {
 public:
  explicit Table(size_t capacity) : mask_(capacity - 1), slots_(new Slot[capacity]) {}

  // Room for `live` entries and as many more before the table fills.
  static size_t CapacityFor(size_t live) {
    return std::max(kFirstIdSlots, std::bit_ceil(4 * live));
  }

  size_t Bytes() const { return sizeof(Table) + (mask_ + 1) * sizeof(Slot); }
  size_t Capacity() const { return mask_ + 1; }
  size_t Live() const { return live_; }

  const Entry* Find(int64_t id) const {
    for (size_t index = Mix(static_cast<uint64_t>(id));; ++index) {
      const Slot& slot = slots_[index & mask_];
      if (!slot.claimed.load(std::memory_order_acquire)) return nullptr;
      if (slot.id.load(std::memory_order_relaxed) == id) {
        return slot.entry.load(std::memory_order_acquire);
      }
    }
  }

  // Sets the id's entry and gives the one it replaces in `previous`; false when that would claim
  // more than half of the table. A null entry claims nothing.
  bool Set(int64_t id, const Entry* entry, const Entry*& previous) {
    previous = nullptr;
    for (size_t index = Mix(static_cast<uint64_t>(id));; ++index) {
      Slot& slot = slots_[index & mask_];
      if (!slot.claimed.load(std::memory_order_relaxed)) {
        if (!entry) return true;
        if (2 * (claimed_ + 1) > mask_ + 1) return false;
        ++claimed_;
        ++live_;
        slot.id.store(id, std::memory_order_relaxed);
        slot.entry.store(entry, std::memory_order_relaxed);
        slot.claimed.store(true, std::memory_order_release);
        return true;
      }
      if (slot.id.load(std::memory_order_relaxed) == id) {
        previous = slot.entry.load(std::memory_order_relaxed);
        if (entry && !previous) ++live_;
        if (!entry && previous) --live_;
        slot.entry.store(entry, std::memory_order_release);
        return true;
      }
    }
  }

  // Calls visit(id, entry) for every entry that is set.
  template <class Visit>
  void ForEachLive(Visit visit) const {
    for (size_t index = 0; index <= mask_; ++index) {
      const Slot& slot = slots_[index];
      const Entry* entry = slot.entry.load(std::memory_order_relaxed);
      if (slot.claimed.load(std::memory_order_relaxed) && entry) {
        visit(slot.id.load(std::memory_order_relaxed), entry);
      }
    }
  }

 private:
  struct Slot {
    std::atomic<bool> claimed = false;
    std::atomic<int64_t> id = 0;
    std::atomic<const Entry*> entry = nullptr;
  };

  const size_t mask_;
  const std::unique_ptr<Slot[]> slots_;
  // Under the store's lock.
  size_t claimed_ = 0;
  size_t live_ = 0;
};

// A lookup's count in the readers of the phase it began in, for as long as it reads. It counts
// itself in a phase only while that phase lasts; see WaitForReaders.
class BuiltRows::Reading {
 public:
  explicit Reading(const BuiltRows& rows)
      : readers_(rows.readers_[ReaderShard(rows.readers_.size())]) {
    while (true) {
      phase_ = rows.phase_.load(std::memory_order_seq_cst);
      readers_.in_phase[phase_].fetch_add(1, std::memory_order_seq_cst);
      if (rows.phase_.load(std::memory_order_seq_cst) == phase_) return;
      readers_.in_phase[phase_].fetch_sub(1, std::memory_order_release);
    }
  }
  ~Reading() { readers_.in_phase[phase_].fetch_sub(1, std::memory_order_release); }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

 private:
  Readers& readers_;
  uint32_t phase_ = 0;
};

BuiltRows::BuiltRows() : classes_(new ClassSlot[kClassSlots]) {}

BuiltRows::~BuiltRows() {
  // No lookup reads an index whose store is going.
  for (size_t index = 0; index < kClassSlots; ++index) {
    const std::unique_ptr<Table> table(classes_[index].table.load(std::memory_order_relaxed));
    if (table) table->ForEachLive([](int64_t, const Entry* entry) { delete entry; });
  }
}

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
  const Reading reading(*this);
  const ClassSlot* slot = SlotOf(type);
  const Table* table = slot ? slot->table.load(std::memory_order_acquire) : nullptr;
  const Entry* entry = table ? table->Find(id) : nullptr;
  return entry ? entry->lock() : nullptr;
}

void BuiltRows::Publish(const Type& type, int64_t id, const std::shared_ptr<Config>& row) {
  ClassSlot* slot = Claim(type);
  if (!slot) return;
  auto entry = std::make_unique<const Entry>(row);
  Table* table = slot->table.load(std::memory_order_relaxed);
  const Entry* previous = nullptr;
  if (!table || !table->Set(id, entry.get(), previous)) {
    // Find sees the new table once it holds every entry, and the new entry once it is set.
    Rebuild(*slot, table);
    slot->table.load(std::memory_order_relaxed)->Set(id, entry.get(), previous);
  }
  held_bytes_ += sizeof(Entry);
  (void)entry.release();  // the index owns it now
  if (previous) Retire(previous);
  FreeRetiredIfHeavy();
}

void BuiltRows::Rebuild(ClassSlot& slot, Table* table) {
  auto next = std::make_unique<Table>(Table::CapacityFor(table ? table->Live() + 1 : 1));
  if (table) {
    table->ForEachLive([&](int64_t id, const Entry* entry) {
      const Entry* none = nullptr;
      next->Set(id, entry, none);
    });
  }
  held_bytes_ += next->Bytes();
  slot.table.store(next.release(), std::memory_order_release);
  if (table) Retire(table, false);
}

void BuiltRows::Withdraw(const Type& type, int64_t id) {
  ClassSlot* slot = SlotOf(type);
  Table* table = slot ? slot->table.load(std::memory_order_relaxed) : nullptr;
  if (!table) return;
  const Entry* previous = nullptr;
  table->Set(id, nullptr, previous);
  if (!previous) return;
  Retire(previous);
  // A table that has lost most of its rows makes way for a smaller one.
  if (table->Capacity() > kFirstIdSlots && table->Live() * 16 < table->Capacity()) {
    Rebuild(*slot, table);
  }
  FreeRetiredIfHeavy();
}

void BuiltRows::Withdraw(const Type& type) {
  ClassSlot* slot = SlotOf(type);
  if (!slot) return;
  if (Table* table = slot->table.exchange(nullptr, std::memory_order_acq_rel)) Retire(table, true);
  FreeRetiredIfHeavy();
}

void BuiltRows::Clear() {
  for (size_t index = 0; index < kClassSlots; ++index) {
    if (Table* table = classes_[index].table.exchange(nullptr, std::memory_order_acq_rel)) {
      Retire(table, true);
    }
  }
  FreeRetiredIfHeavy();
}

void BuiltRows::Retire(const Entry* entry) {
  retired_entries_.emplace_back(entry);
  held_bytes_ -= sizeof(Entry);
  retired_bytes_ += sizeof(Entry);
}

void BuiltRows::Retire(Table* table, bool with_entries) {
  if (with_entries) table->ForEachLive([&](int64_t, const Entry* entry) { Retire(entry); });
  held_bytes_ -= table->Bytes();
  retired_bytes_ += table->Bytes();
  retired_tables_.emplace_back(table);
}

void BuiltRows::FreeRetiredIfHeavy() {
  if (retired_bytes_ <= held_bytes_ + kRetiredSlack) return;
  WaitForReaders();
  retired_entries_.clear();
  retired_tables_.clear();
  retired_bytes_ = 0;
}

// Lookups count themselves in the phase they began in. Switching the phase and waiting until no
// lookup counts itself in the old one leaves only lookups that began after the switch, which
// cannot reach what the index stopped pointing at before it. A lookup that read the old phase
// just before the switch, and counts itself in after the wait looked, sees the switch when it
// checks again and starts over before it reads anything. Lookups never wait for anything, so
// the wait is as short as the lookups in flight.
void BuiltRows::WaitForReaders() {
  const uint32_t old = phase_.load(std::memory_order_relaxed);
  phase_.store(old ^ 1, std::memory_order_seq_cst);
  for (Readers& readers : readers_) {
    while (readers.in_phase[old].load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  }
}

}  // namespace Pexa::QuolvanCore
