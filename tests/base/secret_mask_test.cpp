#include "base/secret_mask.h"

#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

namespace Pexa {
namespace {

using Cases = std::vector<std::pair<std::string, std::string>>;

void ExpectMasked(const Cases& cases) {
  for (const auto& [text, masked] : cases) EXPECT_EQ(MaskSecrets(text), masked) << text;
}

TEST(SecretMask, HidesTheValuesOfSecretKeysInQueriesAndForms) {
  ExpectMasked({
      {"http://h/p?pexa_token=abc&uid=1", "http://h/p?pexa_token=***&uid=1"},
      {"a=1&login_token=x y", "a=1&login_token=*** y"},
      {"direct_login_token=", "direct_login_token=***"},
      // Whole keys, in any case, also right after another name's separator.
      {"?uid=1&f_sign=0a1b&Access_Token=A&REFRESH_TOKEN=R",
       "?uid=1&f_sign=***&Access_Token=***&REFRESH_TOKEN=***"},
      {"password=p&passwd=q&session_key=k&secret=s",
       "password=***&passwd=***&session_key=***&secret=***"},
      // After a tab or a line break.
      {"line\ttoken=t1\npwd=p1", "line\ttoken=***\npwd=***"},
      // A longer name that ends in a secret one is another name.
      {"my_sign=kept&signature_ok=1&tokens=2", "my_sign=kept&signature_ok=1&tokens=2"},
      {"token and name stay as words", "token and name stay as words"},
  });
}

TEST(SecretMask, ParsesJsonAlsoInStringsInArraysAndEscapedInAQuery) {
  ExpectMasked({
      // JSON that is changed is written again compactly.
      {R"(param:{"token":"t","pwd" : "p\"q","n":1})", R"(param:{"token":"***","pwd":"***","n":1})"},
      {"{\n\t\"password\":\t\"p\",\n\t\"uid\": 1}", R"({"password":"***","uid":1})"},
      {R"([{"access_token":"a"},{"x":[{"secret":"s"}]}])",
       R"([{"access_token":"***"},{"x":[{"secret":"***"}]}])"},
      {R"({"data":"{\"login_token\":\"t\",\"x\":1}"})",
       R"({"data":"{\"login_token\":\"***\",\"x\":1}"})"},
      // A nested object under a secret key goes whole; null stays.
      {R"({"game_login_params":{"ticket":"t"},"sign":null})",
       R"({"game_login_params":"***","sign":null})"},
      // The query of a game-server login address, with or without blanks, and escaped.
      {R"({"game_login_url": "ws://g:1/game?ticket=t&u=1"})",
       R"({"game_login_url":"ws://g:1/game?***"})"},
      {R"(data = {\"game_login_url\": \"ws://g/x?ticket=t\", \"n\": 1})",
       R"(data = {\"game_login_url\":\"ws://g/x?***\",\"n\":1})"},
      {"form: sdk_extension=%7B%22token%22%3A%22t%22%7D&id=1",
       "form: sdk_extension=%7B%22token%22%3A%22***%22%7D&id=1"},
      {"u?data=%7B%22pwd%22%3A%22p%22%7D", "u?data=%7B%22pwd%22%3A%22***%22%7D"},
      // JSON without a secret is left as it was written.
      {R"({"productName" : "p", "n": [1, 2.50]})", R"({"productName" : "p", "n": [1, 2.50]})"},
  });
}

TEST(SecretMask, FindsQuotedKeysInTextThatIsNotJson) {
  ExpectMasked({
      {R"("pwd":"unterminated)", R"("pwd":"***)"},
      {R"({"token" : "t", oops})", R"({"token" : "***", oops})"},
      {R"({"card_id":110101, broken)", R"({"card_id":***, broken)"},
      {R"(x {\"token\": \"t\", } y)", R"(x {\"token\": \"***\", } y)"},
      {R"({"game_login_url":"ws://g/x?ticket=t" ...)", R"({"game_login_url":"ws://g/x?***" ...)"},
  });
}

TEST(SecretMask, ExtraKeysCountOnlyWhereTheyAreGiven) {
  const std::vector<std::string_view> extra = {"name"};
  EXPECT_EQ(MaskSecrets("a?card_id=1&name=Zhang%20San&gid=2", extra),
            "a?card_id=***&name=***&gid=2");
  EXPECT_EQ(MaskSecrets("file name=main.lua"), "file name=main.lua");
  EXPECT_TRUE(IsSecretKey("NAME", extra));
  EXPECT_FALSE(IsSecretKey("name"));
}

TEST(SecretMask, HostileTextEndsQuicklyAndIntact) {
  // Deep nesting that no parser takes, and brackets that never close.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  EXPECT_EQ(MaskSecrets(deep), deep);
  const std::string open = std::string(50'000, '{') + R"("token":"t")";
  EXPECT_EQ(MaskSecrets(open), std::string(50'000, '{') + R"("token":"***")");
  const std::string quotes(10'000, '"');
  EXPECT_EQ(MaskSecrets(quotes), quotes);
  EXPECT_EQ(MaskSecrets("%"), "%");
  EXPECT_EQ(MaskSecrets("a=%zz%4"), "a=%zz%4");
}

}  // namespace
}  // namespace Pexa
