#include "base/json.h"

#include "base/error.h"

namespace Pexa {
namespace {

// Copying or printing a value recurses, so depth is limited before anything is built.
bool NestsTooDeep(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      in_string = c != '"';
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

Json ParseJson(std::string_view text) {
  if (NestsTooDeep(text)) throw FormatError("JSON nests deeper than {} levels", kMaxJsonDepth);
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& error) {
    throw FormatError("invalid JSON at byte {}", error.byte);
  } catch (const Json::out_of_range&) {
    throw FormatError("invalid JSON: a number is too large");
  }
}

std::optional<Json> TryParseJson(std::string_view text) {
  if (NestsTooDeep(text)) return std::nullopt;
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return std::optional<Json>(std::in_place, std::move(value));
}

std::string ToJsonText(const Json& value) {
  return value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

std::string TextOf(const Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  if (value.is_number_float()) return NumberText(value.get<double>());
  return ToJsonText(value);
}

const Json& Member(const Json& object, std::string_view key) {
  static const Json kNull;
  const auto found = object.find(key);
  return found == object.end() ? kNull : *found;
}

void AddNew(Json& map, std::string_view key, Json value) {
  if (map.contains(key)) throw ArgumentError("the key {} is there already", key);
  map[std::string(key)] = std::move(value);
}

}  // namespace Pexa
