// QVList, a thin growable list on a raw buffer, and ReadonlyArray, a read-only view of an array.
//
// The list's indexer reaches every slot of the buffer, not only the first Size(): the timer list
// empties a slot by storing a null value and drops it later. A slot is empty when it holds a null
// pointer or callback, or an empty optional; a number is never empty. Removal clears the slot it
// frees. One thread at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/error.h"

namespace Pexa::QuolvanCore {

template <class T>
class QVList {
 public:
  // Greater than 0 when `left` goes after `right`.
  using CompareFunc = std::function<int32_t(const T& left, const T& right)>;

  QVList() = default;

  // Any slot of the buffer. Throws StateError without a buffer and RangeError outside it.
  T& operator[](int32_t i) { return Slot(i); }
  const T& operator[](int32_t i) const { return const_cast<QVList&>(*this).Slot(i); }

  int32_t Size() const { return size_; }
  // Changes the count alone: no slot is cleared. Throws RangeError outside [0, Capacity()], since
  // the items must lie inside the buffer.
  void SetSize(int32_t size) {
    if (size < 0 || size > Capacity()) {
      throw RangeError("a size of {} does not fit a buffer of {}", size, Capacity());
    }
    size_ = size;
  }
  int32_t Capacity() const { return static_cast<int32_t>(buffer_.size()); }

  void Add(T item) {
    if (size_ >= Capacity()) AllocateMore();
    buffer_[size_++] = std::move(item);
  }

  // At `index` when that lies inside the items, appended otherwise.
  void Insert(int32_t index, T item) {
    if (size_ >= Capacity()) AllocateMore();
    if (index < 0 || index >= size_) return Add(std::move(item));
    std::move_backward(buffer_.begin() + index, buffer_.begin() + size_,
                       buffer_.begin() + size_ + 1);
    buffer_[index] = std::move(item);
    ++size_;
  }

  // These skip empty slots, so an empty item is never found.
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }
  int32_t IndexOf(const T& item) const {
    return IndexOf([&](const T& slot) { return slot == item; });
  }
  template <std::predicate<const T&> Predicate>
  int32_t IndexOf(Predicate compare) const {
    for (int32_t i = 0; i < size_; ++i) {
      if (!IsEmpty(buffer_[i]) && compare(buffer_[i])) return i;
    }
    return -1;
  }

  // The first slot equal to `item`, an empty slot matching an empty item.
  bool Remove(const T& item) {
    for (int32_t i = 0; i < size_; ++i) {
      if (SlotEquals(buffer_[i], item)) {
        RemoveAt(i);
        return true;
      }
    }
    return false;
  }

  // Nothing for an index outside the items.
  void RemoveAt(int32_t index) {
    if (index < 0 || index >= size_) return;
    --size_;
    std::move(buffer_.begin() + index + 1, buffer_.begin() + size_ + 1, buffer_.begin() + index);
    buffer_[size_] = T();
  }

  // The last item, or an empty value when there is none.
  T Pop() {
    if (size_ <= 0 || buffer_.empty()) return T();
    T item = std::move(buffer_[--size_]);
    buffer_[size_] = T();
    return item;
  }

  // Trims the buffer to the items and returns it, not a copy; the list keeps using it, and its
  // next Add grows into a new one. Empty for an empty list.
  std::span<T> ToArray() {
    Trim();
    return buffer_;
  }

  // Stable: equal items are never exchanged. The comparer must not change the list.
  void Sort(const CompareFunc& comparer);

  // 32 slots at first, then twice as many.
  void AllocateMore() {
    std::vector<T> grown(std::max<size_t>(buffer_.size() * 2, 32));
    std::move(buffer_.begin(), buffer_.end(), grown.begin());
    buffer_ = std::move(grown);
  }

  // Drops the buffer of an empty list, and cuts a larger one to the items.
  void Trim() {
    if (size_ <= 0) {
      buffer_ = {};
    } else if (size_ < Capacity()) {
      buffer_.resize(static_cast<size_t>(size_));
      buffer_.shrink_to_fit();
    }
  }

  // The count goes to 0; the buffer keeps its slots and their values.
  void Clear() { size_ = 0; }
  void Release() {
    buffer_ = {};
    size_ = 0;
  }

  // Walks the items while the index is below the current Size(), so items added during the walk
  // are seen and removals shorten it.
  class Iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    explicit Iterator(QVList* list) : list_(list) {}
    T& operator*() const { return list_->buffer_[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    void operator++(int) { ++index_; }
    bool operator==(std::default_sentinel_t) const {
      return list_->buffer_.empty() || index_ >= list_->size_ ||
             index_ >= static_cast<int32_t>(list_->buffer_.size());
    }

   private:
    QVList* list_ = nullptr;
    int32_t index_ = 0;
  };
  Iterator begin() { return Iterator(this); }
  std::default_sentinel_t end() { return {}; }

 private:
  static bool IsEmpty(const T& slot) {
    if constexpr (requires { slot == nullptr; }) {
      return slot == nullptr;
    } else if constexpr (requires { slot == std::nullopt; }) {
      return slot == std::nullopt;
    } else {
      return false;
    }
  }
  static bool SlotEquals(const T& slot, const T& item) {
    if (IsEmpty(slot) || IsEmpty(item)) return IsEmpty(slot) && IsEmpty(item);
    return slot == item;
  }

  T& Slot(int32_t i) {
    if (buffer_.empty()) throw StateError("the list has no buffer yet");
    if (i < 0 || i >= Capacity()) throw RangeError("slot {} lies outside {}", i, Capacity());
    return buffer_[i];
  }

  std::vector<T> buffer_;  // empty while there is none
  int32_t size_ = 0;
};

template <class T>
void QVList<T>::Sort(const CompareFunc& comparer) {
  const int32_t last = size_ - 1;
  if (last > 0 && !comparer) throw ArgumentError("no comparer");
  // A bubble sort whose next pass starts just before the first exchange of the last one.
  for (int32_t start = 0; start < last;) {
    int32_t next = start;
    bool exchanged = false;
    for (int32_t j = start; j < last; ++j) {
      if (comparer(buffer_[j], buffer_[j + 1]) > 0) {
        std::swap(buffer_[j], buffer_[j + 1]);
        exchanged = true;
      } else if (!exchanged) {
        next = std::max(j - 1, 0);
      }
    }
    if (!exchanged) break;
    start = next;
  }
}

// Reads an array that someone else owns; a change to the array shows through. The array must
// outlive the view.
template <class T>
class ReadonlyArray {
 public:
  using value_type = T;

  ReadonlyArray() = default;
  explicit ReadonlyArray(std::span<const T> source) : array_(source) {}

  // Throws RangeError outside the array.
  const T& operator[](int32_t index) const {
    if (index < 0 || index >= Length()) {
      throw RangeError("index {} lies outside an array of {}", index, Length());
    }
    return array_[index];
  }
  int32_t Length() const { return static_cast<int32_t>(array_.size()); }
  static ReadonlyArray Empty() { return {}; }
  // A copy of every element.
  std::vector<T> ToArray() const { return {array_.begin(), array_.end()}; }

  auto begin() const { return array_.begin(); }
  auto end() const { return array_.end(); }

 private:
  std::span<const T> array_;
};

}  // namespace Pexa::QuolvanCore
