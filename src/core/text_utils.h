// Joins the text forms of items with ",". Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/error.h"
#include "core/log_text.h"

namespace Pexa::QuolvanCore::TextUtils {

// The items from `index` up to, not including, the end index `length`, written into `sb`, which
// is emptied first. Throws RangeError for a range outside the items.
template <class T>
std::string& ToString(std::span<const T> objs, int32_t index, int32_t length, std::string& sb) {
  sb.clear();
  if (index < 0 || length > std::ssize(objs)) {
    throw RangeError("items {} to {} of {}", index, length, objs.size());
  }
  for (int32_t i = index; i < length; ++i) {
    if (i > index) sb += ',';
    LogText::Append(sb, objs[i]);
  }
  return sb;
}

template <class T>
std::string ToString(std::span<const T> objs, int32_t index, int32_t length) {
  std::string text;
  return ToString(objs, index, length, text);
}

template <class T>
std::string ToString(std::span<const T> objs) {
  return ToString(objs, 0, static_cast<int32_t>(objs.size()));
}

}  // namespace Pexa::QuolvanCore::TextUtils
