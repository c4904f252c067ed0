/*
 * Compiles an expression with PCRE2 once and runs it on any number of texts; copies of a Pattern
 * share the compiled code, and the last one frees it. Each search makes its own match data and
 * limits and only reads that code, so searches on several threads do not disturb one another.
 */
#include "base/pattern.h"

#include <array>
#include <new>

// Has to precede pcre2.h: it makes the plain function names mean the 8-bit ones, which fit
// pcre2_real_code_8 in the header.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "base/bytes.h"
#include "base/error.h"
#include "base/raii.h"
#include "base/text.h"

namespace Pexa {
namespace {

constexpr uint32_t kMatchLimit = 1'000'000;
constexpr uint32_t kHeapLimitKib = 16 * 1024;

// PCRE2 refuses a null pointer even for an empty text.
PCRE2_SPTR Units(std::string_view text) { return AsBytes(text.empty() ? "" : text).data(); }

}  // namespace

Pattern::Pattern(std::string_view expression) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  code_.reset(
      pcre2_compile(Units(expression), expression.size(),
                    PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr),
      pcre2_code_free);
  if (code_) return;
  std::array<char, 256> message{};
  pcre2_get_error_message(error, reinterpret_cast<PCRE2_UCHAR*>(message.data()), message.size());
  throw FormatError("invalid pattern \"{}\" at {}: {}", expression, offset, message.data());
}

std::optional<std::vector<std::string_view>> Pattern::Search(std::string_view text) const {
  const CHandle<pcre2_match_context, pcre2_match_context_free> limits(
      pcre2_match_context_create(nullptr));
  const CHandle<pcre2_match_data, pcre2_match_data_free> match(
      pcre2_match_data_create_from_pattern(code_.get(), nullptr));
  if (!limits || !match) throw std::bad_alloc();
  pcre2_set_match_limit(limits.get(), kMatchLimit);
  pcre2_set_heap_limit(limits.get(), kHeapLimitKib);
  // A negative result is either no match or an error such as a reached limit; both answer nullopt.
  if (pcre2_match(code_.get(), Units(text), text.size(), 0, 0, match.get(), limits.get()) < 0) {
    return std::nullopt;
  }

  const PCRE2_SIZE* bounds = pcre2_get_ovector_pointer(match.get());
  std::vector<std::string_view> groups(pcre2_get_ovector_count(match.get()));
  for (std::string_view& group : groups) {
    // For (a)|(b) on "b" the pairs are 0-1, unset, 0-1, which gives "b", "", "b".
    if (bounds[0] != PCRE2_UNSET) group = text.substr(bounds[0], bounds[1] - bounds[0]);
    bounds += 2;
  }
  return groups;
}

std::string Pattern::Escape(std::string_view text) {
  // The text a\Eb becomes \Qa\E\\E\Qb\E: quoting stops, an escaped backslash and a plain E stand
  // for the text's own, and quoting resumes.
  return "\\Q" + ReplaceAll(text, "\\E", "\\E\\\\E\\Q") + "\\E";
}

}  // namespace Pexa
