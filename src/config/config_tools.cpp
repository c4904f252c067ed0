#include "config/config_tools.h"

#include "base/error.h"
#include "base/text.h"

namespace Pexa::QuolvanCore::ConfigTools {
namespace {

// Calls `add(key, value)` for each entry of an argument text.
template <class Add>
bool ForEachEntry(std::string_view text, Add add) {
  if (text.empty()) return false;
  for (const std::string_view entry : Split(text, '|')) {
    const std::vector<std::string_view> pieces = Split(entry, ':');
    if (pieces.size() < 2) throw FormatError("the argument \"{}\" has no ':'", entry);
    add(std::string(pieces[0]), pieces[1]);
  }
  return true;
}

template <class Value>
void Insert(std::map<std::string, Value>& pairs, std::string key, Value value) {
  if (pairs.contains(key)) throw FormatError("the argument {} stands twice", key);
  pairs.emplace(std::move(key), std::move(value));
}

std::optional<std::map<std::string, std::vector<std::string>>> SplitValues(std::string_view text,
                                                                           char separator) {
  std::map<std::string, std::vector<std::string>> pairs;
  const bool any = ForEachEntry(text, [&](std::string key, std::string_view value) {
    std::vector<std::string> pieces;
    for (const std::string_view piece : Split(value, separator)) pieces.emplace_back(piece);
    Insert(pairs, std::move(key), std::move(pieces));
  });
  if (!any) return std::nullopt;
  return pairs;
}

// The number of levels of this kind above `t`, and the type below them.
std::pair<int32_t, const Type*> Levels(const Type& t, Type::Kind kind) {
  int32_t levels = 0;
  const Type* type = &t;
  while (type->kind == kind) {
    type = &type->element();
    ++levels;
  }
  return {levels, type};
}

}  // namespace

std::optional<std::map<std::string, std::string>> getDic(std::string_view scriptArgss) {
  std::map<std::string, std::string> pairs;
  const bool any = ForEachEntry(scriptArgss, [&](std::string key, std::string_view value) {
    Insert(pairs, std::move(key), std::string(value));
  });
  if (!any) return std::nullopt;
  return pairs;
}

std::optional<std::map<std::string, std::vector<std::string>>> getDicAr(
    std::string_view scriptArgss) {
  return SplitValues(scriptArgss, '+');
}

std::optional<std::map<std::string, std::vector<std::string>>> getSDicAr(
    std::string_view scriptArgss) {
  return SplitValues(scriptArgss, '~');
}

const Type& GetArrayElementType(const Type& t) { return *Levels(t, Type::Kind::Array).second; }
int32_t GetArrayDimension(const Type& t) { return Levels(t, Type::Kind::Array).first; }
const Type& GetGenericElementType(const Type& t) { return *Levels(t, Type::Kind::List).second; }
int32_t GetGenericDimension(const Type& t) { return Levels(t, Type::Kind::List).first; }

}  // namespace Pexa::QuolvanCore::ConfigTools
