#include "base/secret_mask.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/json.h"
#include "base/text.h"

namespace Pexa {
namespace {

// Lower case; keys are compared without regard to case.
constexpr auto kSecretKeys = std::to_array<std::string_view>({
    "token",
    "pexa_token",
    "login_token",
    "direct_login_token",
    "access_token",
    "refresh_token",
    "x-f-token",
    "password",
    "passwd",
    "pwd",
    "secret",
    "session_key",
    "sign",
    "f_sign",
    "card_id",
    "app_key",
    "appkey",
    "pexa_app_key",
    "storagekey",
    "realnamesecret",
    "game_login_params",
});

// Keys whose value is an address that carries a login ticket in its query.
constexpr auto kSecretQueryKeys = std::to_array<std::string_view>({"game_login_url"});

// The deepest nesting that a JSON candidate may have; deeper ones are not parsed.
constexpr uint32_t kMaxJsonDepth = 128;
// How deep text held in text (a JSON string, an escaped query value) is searched.
constexpr int kMaxLevels = 4;

constexpr std::string_view kValueEnd = "&\"\\' \t\r\n#";
constexpr std::string_view kBareValueEnd = ",}] \t\r\n\\";

bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameKey(std::string_view key, std::string_view lower) {
  return key.size() == lower.size() && std::ranges::equal(key, lower, {}, LowerAscii, LowerAscii);
}

bool IsQueryKey(std::string_view key) {
  return std::ranges::any_of(kSecretQueryKeys,
                             [key](std::string_view k) { return SameKey(key, k); });
}

// The address with everything after its "?" hidden; an address without a query stays.
std::string MaskQuery(std::string_view url) {
  const size_t query = url.find('?');
  if (query == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, query + 1)).append(kSecretMask);
}

std::string PercentEncode(std::string_view text) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    if (IsKeyChar(c) || c == '.' || c == '~' || c == '*') {
      encoded += c;
    } else {
      const auto byte = static_cast<uint8_t>(c);
      encoded.append({'%', kHex[byte >> 4], kHex[byte & 15]});
    }
  }
  return encoded;
}

size_t BackslashesAt(std::string_view text, size_t at) {
  size_t count = 0;
  while (at + count < text.size() && text[at + count] == '\\') ++count;
  return count;
}

// The end of a quoted value whose quotes carry `depth` backslashes, before those backslashes.
size_t QuotedEnd(std::string_view text, size_t begin, size_t depth) {
  for (size_t at = begin; at < text.size(); ++at) {
    if (text[at] != '"') continue;
    size_t escapes = 0;
    while (escapes < at - begin && text[at - escapes - 1] == '\\') ++escapes;
    // At the top level an even number of backslashes escape each other; deeper down, the quotes
    // of the value's own content carry more backslashes than its closing one.
    if (depth == 0 ? escapes % 2 == 0 : escapes == depth) return at - depth;
  }
  return text.size();
}

// A pair of brackets that may enclose JSON text, and how deeply its content nests.
struct Bracket {
  size_t open;
  size_t close;
  uint32_t depth;
};

// Every balanced pair of brackets, by its opening position, found in one pass. Quoted text inside
// brackets is skipped, except quotes after a backslash, which belong to escaped JSON.
std::vector<Bracket> Brackets(std::string_view text) {
  struct Open {
    size_t at;
    char kind;
    uint32_t depth;
  };
  std::vector<Open> open;
  std::vector<Bracket> pairs;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '{' || c == '[') {
      open.push_back({at, c, 1});
    } else if ((c == '}' || c == ']') && !open.empty()) {
      const Open top = open.back();
      open.pop_back();
      if ((top.kind == '{') != (c == '}')) {
        open.clear();
        continue;
      }
      pairs.push_back({top.at, at, top.depth});
      if (!open.empty()) open.back().depth = std::max(open.back().depth, top.depth + 1);
    } else if (c == '"' && !open.empty() && (at == 0 || text[at - 1] != '\\')) {
      size_t end = at + 1;
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      if (end >= text.size()) break;
      at = end;
    }
  }
  std::ranges::sort(pairs, {}, &Bracket::open);
  return pairs;
}

class Masker {
 public:
  explicit Masker(std::span<const std::string_view> extra) : extra_(extra) {}

  std::string Text(std::string_view text, int level) const {
    if (level > kMaxLevels || text.find_first_of("{[=\"") == std::string_view::npos) {
      return std::string(text);
    }
    Output out{text};
    const std::vector<Bracket> brackets = Brackets(text);
    auto next = brackets.begin();
    size_t at = 0;
    while (at < text.size()) {
      const char c = text[at];
      if (c == '{' || c == '[') {
        next = std::lower_bound(next, brackets.end(), at,
                                [](const Bracket& b, size_t open) { return b.open < open; });
        if (next != brackets.end() && next->open == at && next->depth <= kMaxJsonDepth) {
          const size_t end = next->close + 1;
          if (std::optional<Found> found = Segment(text.substr(at, end - at), level)) {
            if (found->replacement) out.Replace(at, end, *found->replacement);
            at = end;
            continue;
          }
        }
        ++at;
      } else if (IsKeyChar(c) && (at == 0 || !IsKeyChar(text[at - 1]))) {
        at = KeyValue(text, at, level, out);
      } else if (c == '"' || c == '\\') {
        at = QuotedKey(text, at, out);
      } else {
        ++at;
      }
    }
    return out.Finish();
  }

 private:
  // The text with some of its ranges replaced, built as it is walked.
  class Output {
   public:
    explicit Output(std::string_view text) : text_(text) {}
    void Replace(size_t begin, size_t end, std::string_view replacement) {
      out_.append(text_.substr(copied_, begin - copied_)).append(replacement);
      copied_ = end;
    }
    std::string Finish() { return out_.append(text_.substr(copied_)); }

   private:
    std::string_view text_;
    std::string out_;
    size_t copied_ = 0;
  };

  // A JSON candidate that parsed, and what replaces it when something in it was hidden.
  struct Found {
    std::optional<std::string> replacement;
  };

  bool IsSecret(std::string_view key) const { return IsSecretKey(key, extra_); }

  // Parses the candidate as JSON, or as JSON whose quotes are escaped inside other text.
  std::optional<Found> Segment(std::string_view candidate, int level) const {
    if (std::optional<Json> value = TryParseJson(candidate)) {
      if (!Value(*value, level)) return Found{};
      return Found{ToJsonText(*value)};
    }
    if (candidate.find("\\\"") == std::string_view::npos) return std::nullopt;
    const std::optional<Json> unescaped = TryParseJson("\"" + std::string(candidate) + "\"");
    if (!unescaped || !unescaped->is_string()) return std::nullopt;
    std::optional<Json> value = TryParseJson(unescaped->get_ref<const std::string&>());
    if (!value) return std::nullopt;
    if (!Value(*value, level)) return Found{};
    const std::string quoted = ToJsonText(Json(ToJsonText(*value)));
    return Found{quoted.substr(1, quoted.size() - 2)};
  }

  // Hides the secrets in a parsed value. Answers whether something changed.
  bool Value(Json& value, int level) const {
    bool changed = false;
    if (value.is_object()) {
      for (auto& [key, member] : value.items()) {
        if (IsSecret(key)) {
          if (member.is_null() || member == kSecretMask) continue;
          member = kSecretMask;
          changed = true;
        } else if (IsQueryKey(key) && member.is_string()) {
          changed |= Replace(member, MaskQuery(member.get_ref<const std::string&>()));
        } else {
          changed |= Value(member, level);
        }
      }
    } else if (value.is_array()) {
      for (Json& element : value) changed |= Value(element, level);
    } else if (value.is_string()) {
      changed |= Replace(value, Text(value.get_ref<const std::string&>(), level + 1));
    }
    return changed;
  }

  static bool Replace(Json& value, std::string text) {
    if (value.get_ref<const std::string&>() == text) return false;
    value = std::move(text);
    return true;
  }

  // A key at `at`: a "key=value" pair has its secret value hidden, and an escaped value is
  // searched. Answers where to go on.
  size_t KeyValue(std::string_view text, size_t at, int level, Output& out) const {
    size_t end = at;
    while (end < text.size() && IsKeyChar(text[end])) ++end;
    if (end >= text.size() || text[end] != '=') return end;
    const std::string_view key = text.substr(at, end - at);
    const size_t begin = end + 1;
    end = std::min(text.find_first_of(kValueEnd, begin), text.size());
    const std::string_view value = text.substr(begin, end - begin);
    if (IsSecret(key) || IsQueryKey(key)) {
      out.Replace(begin, end, kSecretMask);
    } else if (value.find('%') != std::string_view::npos) {
      const std::string decoded = UrlDecode(value);
      const std::string masked = Text(decoded, level + 1);
      if (masked != decoded) out.Replace(begin, end, PercentEncode(masked));
    }
    return end;
  }

  // A quoted key followed by a colon, in text that is not well-formed JSON: the value of a secret
  // one is hidden up to its closing quote, or up to the end of a bare value. The quotes may carry
  // backslashes, as in JSON written into a string. Answers where to go on.
  size_t QuotedKey(std::string_view text, size_t at, Output& out) const {
    const size_t depth = BackslashesAt(text, at);
    size_t pos = at + depth;
    if (pos >= text.size() || text[pos] != '"') return pos;
    const size_t keyBegin = ++pos;
    while (pos < text.size() && IsKeyChar(text[pos])) ++pos;
    const std::string_view key = text.substr(keyBegin, pos - keyBegin);
    if (BackslashesAt(text, pos) != depth || pos + depth >= text.size() ||
        text[pos + depth] != '"' || key.empty()) {
      return keyBegin;
    }
    pos += depth + 1;
    const size_t afterKey = pos;
    const auto skipBlanks = [&] {
      while (pos < text.size() && IsBlankChar(text[pos])) ++pos;
    };
    skipBlanks();
    if (pos >= text.size() || text[pos] != ':') return afterKey;
    ++pos;
    skipBlanks();
    const bool secret = IsSecret(key);
    if (!secret && !IsQueryKey(key)) return pos;
    const size_t valueDepth = BackslashesAt(text, pos);
    if (pos + valueDepth < text.size() && text[pos + valueDepth] == '"') {
      const size_t begin = pos + valueDepth + 1;
      const size_t end = QuotedEnd(text, begin, valueDepth);
      const size_t query = text.substr(begin, end - begin).find('?');
      if (secret) {
        out.Replace(begin, end, kSecretMask);
      } else if (query != std::string_view::npos) {
        out.Replace(begin + query + 1, end, kSecretMask);
      }
      return end;
    }
    if (!secret) return pos;
    const size_t end = std::min(text.find_first_of(kBareValueEnd, pos), text.size());
    out.Replace(pos, end, kSecretMask);
    return end;
  }

  std::span<const std::string_view> extra_;
};

}  // namespace

bool IsSecretKey(std::string_view key, std::span<const std::string_view> extra) {
  const auto same = [key](std::string_view k) { return SameKey(key, k); };
  return std::ranges::any_of(kSecretKeys, same) || std::ranges::any_of(extra, same);
}

std::string MaskSecrets(std::string_view text, std::span<const std::string_view> extraKeys) {
  return Masker(extraKeys).Text(text, 0);
}

}  // namespace Pexa
