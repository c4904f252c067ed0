// The config store's index of the rows built with the default key, through which a lookup of a
// built row takes no lock. It is a copy of what the store holds, kept up to date by the store
// under its lock, so a row that the index lacks only means that the store must be asked.
//
// It hands out rows through weak references: a row that the store forgets is freed as before,
// once no caller holds it. What the index itself allocates (a small entry per row, and one table
// of ids per class, sized by the rows it holds) is freed once no lookup can still be reading it:
// a lookup counts itself in while it reads, and the store, before it frees what it replaced,
// waits for the lookups that began before. It does so once what waits to be freed outweighs what
// the index holds, so the index never takes more than about twice the room of its rows.
//
// Threads: Find on any thread, at any time; everything else under the store's lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/type.h"
#include "config/config.h"

namespace Pexa::QuolvanCore {

class BuiltRows {
 public:
  BuiltRows();
  ~BuiltRows();
  BuiltRows(const BuiltRows&) = delete;
  BuiltRows& operator=(const BuiltRows&) = delete;

  // The row of the class and id, or null when the index has none. Takes no lock and never waits.
  // Any thread.
  ConfigPtr Find(const Type& type, int64_t id) const;

  // Makes the row the one Find gives for the class and id. Does nothing when the index has no
  // room for another class.
  void Publish(const Type& type, int64_t id, const std::shared_ptr<Config>& row);
  // Find gives nothing for the id, or for the whole class, or for any class.
  void Withdraw(const Type& type, int64_t id);
  void Withdraw(const Type& type);
  void Clear();

 private:
  using Entry = std::weak_ptr<const Config>;
  class Table;
  struct ClassSlot {
    std::atomic<const Type*> type = nullptr;  // set once
    std::atomic<Table*> table = nullptr;      // null for none
  };
  // The lookups reading now, counted apart by the two phases that the store switches between,
  // and spread over lines of their own so that threads do not contend for one.
  struct alignas(64) Readers {
    std::array<std::atomic<uint32_t>, 2> in_phase{};
  };
  class Reading;

  // The slot of the class, or null. Claim takes one for it when it has none and there is room.
  ClassSlot* SlotOf(const Type& type) const;
  ClassSlot* Claim(const Type& type);

  // Installs a new table of the class's live entries, with room for one more.
  void Rebuild(ClassSlot& slot, Table* table);
  // Keeps what the index no longer points at until no lookup can read it, then frees it.
  void Retire(const Entry* entry);
  void Retire(Table* table, bool with_entries);
  void FreeRetiredIfHeavy();
  void WaitForReaders();

  std::unique_ptr<ClassSlot[]> classes_;
  mutable std::array<Readers, 8> readers_;
  std::atomic<uint32_t> phase_ = 0;
  // Under the store's lock.
  std::vector<std::unique_ptr<const Entry>> retired_entries_;
  std::vector<std::unique_ptr<Table>> retired_tables_;
  size_t held_bytes_ = 0;
  size_t retired_bytes_ = 0;
};

}  // namespace Pexa::QuolvanCore
