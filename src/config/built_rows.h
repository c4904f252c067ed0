// The config store's index of the rows built with the default key, through which a lookup of a
// built row takes no lock. It is a copy of what the store holds, kept up to date by the store
// under its lock, so a row that the index lacks only means that the store must be asked.
//
// It hands out rows through weak references: a row that the store forgets is freed as before,
// once no caller holds it. What the index itself allocates (a small entry per row published, and
// the tables that grow by doubling) is kept until the store goes, since a lookup on another
// thread may still read it; a class's rows forgotten and built again add only their entries.
//
// Threads: Find on any thread, at any time; everything else under the store's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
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

  // The row of the class and id, or null when the index has none. Takes no lock. Any thread.
  ConfigPtr Find(const Type& type, int64_t id) const;

  // Makes the row the one Find gives for the class and id. Does nothing when the index is full.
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

  // The slot of the class, or null. Claim takes one for it when it has none and there is room.
  ClassSlot* SlotOf(const Type& type) const;
  ClassSlot* Claim(const Type& type);

  std::unique_ptr<ClassSlot[]> classes_;
  // Everything Find may still read, owned until the index goes. Under the store's lock.
  std::deque<Entry> entries_;
  std::vector<std::unique_ptr<Table>> tables_;
};

}  // namespace Pexa::QuolvanCore
