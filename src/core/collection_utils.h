// Helpers for arrays and lists: copies, identity searches, three families of in-place sorts and
// shuffles on the platform's generator or on the library's seeded one. Arrays and lists are both
// std::vector here. Where items are compared by identity they are objects, held by raw or shared
// pointers, so two distinct objects with equal contents are different items. The sorts take a
// comparison that answers below 0 when its first argument goes first; BubbleSort also takes a
// test that answers whether a neighbouring pair is out of order. Any thread, one caller per
// container.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/math/random.h"

namespace Pexa::QuolvanCore::QVUtils {

template <class T>
concept ObjectReference =
    std::is_pointer_v<T> || std::same_as<T, std::shared_ptr<typename T::element_type>>;

template <class Compare, class T>
concept Comparison = std::invocable<Compare&, const T&, const T&> &&
                     !std::same_as<std::invoke_result_t<Compare&, const T&, const T&>, bool> &&
                     std::convertible_to<std::invoke_result_t<Compare&, const T&, const T&>, int>;

template <class Test, class T>
concept OutOfOrder = std::same_as<std::invoke_result_t<Test&, const T&, const T&>, bool>;

// The items of `Array` followed by `add`.
template <class T>
std::vector<T> Add(const std::vector<T>& Array, T add) {
  std::vector<T> result = Array;
  result.push_back(std::move(add));
  return result;
}

// New containers holding the same items; inner arrays are copied too.
template <class T>
std::vector<T> Clone(const std::vector<T>& Array) {
  return Array;
}
template <class T>
std::vector<T> ShallowClone(const std::vector<T>& v) {
  return v;
}

// The items of `v` followed by those of `arr`.
template <class T>
std::vector<T> Concat(const std::vector<T>& v, const std::vector<T>& arr) {
  std::vector<T> result = v;
  result.insert(result.end(), arr.begin(), arr.end());
  return result;
}

// The first index of the very object `key`, or -1.
template <ObjectReference T>
int32_t IndexOf(const std::vector<T>& Array, const T& key) {
  for (size_t i = 0; i < Array.size(); ++i) {
    if (Array[i] == key) return static_cast<int32_t>(i);
  }
  return -1;
}
template <ObjectReference T>
bool Contains(const std::vector<T>& Array, const T& key) {
  return IndexOf(Array, key) >= 0;
}

// Searches from both ends at once: item 0, item n - 1, item 1, item n - 2, ..., so for five items
// the order is 0, 4, 1, 3, 2, 2. The first index that `compare` accepts, or -1.
template <class T, std::predicate<const T&> Predicate>
int32_t indexOf(const std::vector<T>& array, Predicate compare) {
  const size_t n = array.size();
  if (n == 0) return -1;
  for (size_t i = 0;; ++i) {
    if (compare(array[i])) return static_cast<int32_t>(i);
    if (compare(array[n - 1 - i])) return static_cast<int32_t>(n - 1 - i);
    if (i >= n / 2) return -1;
  }
}

// Whether both hold the very same objects in the same order.
template <ObjectReference T>
bool IsSame(const std::vector<T>& v, const std::vector<T>& target) {
  return v == target;
}

// Exchanges two items. Throws RangeError for an index outside the container.
template <class T>
void swap(std::vector<T>& array, int32_t i, int32_t j) {
  const auto size = static_cast<int64_t>(array.size());
  if (i < 0 || j < 0 || i >= size || j >= size) {
    throw RangeError("cannot exchange items {} and {} of {}", i, j, size);
  }
  std::swap(array[static_cast<size_t>(i)], array[static_cast<size_t>(j)]);
}

// Stable, with every pair visited: for i = 1 to n - 1, item i sinks towards the front while it
// compares below its predecessor.
template <class T, Comparison<T> Compare>
void BubbleSort(std::vector<T>& array, Compare comparison) {
  for (size_t i = 1; i < array.size(); ++i) {
    for (size_t p = i; p >= 1; --p) {
      if (comparison(array[p], array[p - 1]) < 0) std::swap(array[p], array[p - 1]);
    }
  }
}
// For m = n down to 2, exchanges each pair (j - 1, j) below m that `func` calls out of order.
template <class T, OutOfOrder<T> Test>
void BubbleSort(std::vector<T>& list, Test func) {
  for (size_t m = list.size(); m >= 2; --m) {
    for (size_t j = 1; j < m; ++j) {
      if (func(list[j - 1], list[j])) std::swap(list[j - 1], list[j]);
    }
  }
}

// Quicksort of the items low0 to high0, both included; not stable. Throws RangeError for a range
// outside the container.
template <class T, Comparison<T> Compare>
void sort(std::vector<T>& array, int32_t low0, int32_t high0, Compare comparison) {
  if (low0 >= high0) return;
  if (low0 < 0 || static_cast<size_t>(high0) >= array.size()) {
    throw RangeError("cannot sort items {} to {} of {}", low0, high0, array.size());
  }
  const auto at = [&array](int32_t index) -> T& { return array[static_cast<size_t>(index)]; };
  const T pivot = at(low0 + (high0 - low0) / 2);
  int32_t lo = low0;
  int32_t hi = high0;
  while (true) {
    while (lo < high0 && comparison(at(lo), pivot) < 0) ++lo;
    while (hi > low0 && comparison(pivot, at(hi)) < 0) --hi;
    if (hi < lo) break;
    std::swap(at(lo), at(hi));
    ++lo;
    --hi;
  }
  if (low0 < hi) sort(array, low0, hi, comparison);
  if (lo < high0) sort(array, lo, high0, comparison);
}
template <class T, Comparison<T> Compare>
void sort(std::vector<T>& array, Compare comparison) {
  sort(array, 0, static_cast<int32_t>(array.size()) - 1, comparison);
}
template <class T, Comparison<T> Compare>
void SafeSort(std::vector<T>& array, int32_t low0, int32_t high0, Compare comparison) {
  sort(array, low0, high0, comparison);
}
template <class T, Comparison<T> Compare>
void SafeSort(std::vector<T>& array, Compare comparison) {
  sort(array, comparison);
}

// For each position i, exchanges item i with an item drawn from all positions, the last
// included. With a seeded generator the order follows from its seed; otherwise each call seeds a
// fresh platform generator.
template <class T>
void RamdomSort(std::vector<T>& arr, RandomBase& random) {
  for (size_t i = 0; i < arr.size(); ++i) {
    const auto j = static_cast<size_t>(random.randomValue(0, static_cast<int32_t>(arr.size()) - 1));
    if (j != i) std::swap(arr[i], arr[j]);
  }
}
template <class T>
void RamdomSort(std::vector<T>& arr) {
  std::mt19937 generator(std::random_device{}());
  for (size_t i = 0; i < arr.size(); ++i) {
    const size_t j = std::uniform_int_distribution<size_t>(0, arr.size() - 1)(generator);
    if (j != i) std::swap(arr[i], arr[j]);
  }
}

}  // namespace Pexa::QuolvanCore::QVUtils
