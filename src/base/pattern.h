// Regular expressions in Perl syntax, over Unicode text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;

namespace Pexa {

// A compiled expression. The work of one search is limited, so no text can make it run for ever:
// a search that reaches the limit finds nothing. Any number of threads may share one pattern.
class Pattern {
 public:
  // Throws FormatError for an expression that does not compile.
  explicit Pattern(std::string_view expression);

  // Whether the expression matches somewhere in the text.
  bool Matches(std::string_view text) const { return Search(text).has_value(); }

  // The first match followed by its groups, pointing into `text`. A group that took no part in
  // the match is empty.
  std::optional<std::vector<std::string_view>> Search(std::string_view text) const;

  // An expression that matches exactly this text.
  static std::string Escape(std::string_view text);

 private:
  std::shared_ptr<pcre2_real_code_8> code_;
};

}  // namespace Pexa
