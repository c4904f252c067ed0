#include "sdk/foundation/request_sign.h"

#include "sdk/foundation/pexa_network_bean.h"
#include "sdk/foundation/pexa_utils.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace::PexaUtils {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The signature of a text, with the key put in as the last digit of the time stamp says.
std::string Expected(std::string text, std::string_view timestamp, std::string_view key) {
  return MD5(text.insert(static_cast<size_t>(timestamp.back() - '0'), key));
}

class RequestSignTest : public Testing::EngineTest {};

TEST_F(RequestSignTest, TheWorkedExampleHasItsKnownSignature) {
  const std::string url =
      "http://h/p?server_id=7&pexa_uid=42&channel_uid=c%201&f_c_version=1.0.4&version=2.3"
      "&f_timestamp=1700000005";
  EXPECT_EQ(AddSignToGet(url, "1700000005", "K"), url + "&f_sign=4ee11ec770b4bdfabedfb2e3f25bc8e3");
}

TEST_F(RequestSignTest, AGetSignsTheUnescapedValuesOfItsNameValuePairs) {
  struct Case {
    std::string query;
    std::string signedText;
  };
  const std::vector<Case> cases = {
      {"b=a%20b%2bc&a=x+y", "x y&a b+c"},   // "+" reads as a space
      {"b=2&a=1&b=3", "1&3"},               // a repeated name takes the last value
      {"a=1&&e=&c=x=y&d=4&", "1&4"},        // empty pieces, empty values and "x=y" are left out
      {"z=1&_=2&A=3&%C3%A9=4", "3&2&1&4"},  // code units: "A" < "_" < "z" < "é"
      {"\xEF\xBC\xA1=1&\xF0\x9D\x92\x9C=2", "2&1"},  // a surrogate pair sorts below U+FF21
  };
  for (const Case& c : cases) {
    const std::string url = "http://h/?" + c.query;
    EXPECT_EQ(AddSignToGet(url, "123", "KEY"),
              url + "&f_sign=" + Expected(c.signedText, "123", "KEY"))
        << c.query;
  }
  EXPECT_THAT(host.Warnings(),
              ElementsAre("Invalid URL parameter pair: ", "Invalid URL parameter pair: c=x=y",
                          "Invalid URL parameter pair: "));
}

TEST_F(RequestSignTest, TheKeyGoesWhereTheLastDigitSays) {
  EXPECT_EQ(AddSignToGet("http://h/?a=xyz", "10", "K"), "http://h/?a=xyz&f_sign=" + MD5("Kxyz"));
  EXPECT_EQ(AddSignToGet("http://h/?a=xyz", "13", ""), "http://h/?a=xyz&f_sign=" + MD5("xyz"));
  EXPECT_THROW(AddSignToGet("http://h/?a=xyz", "14", "K"), RangeError);
  EXPECT_THROW(AddSignToGet("http://h/?a=xyz", "1a", "K"), FormatError);
  EXPECT_EQ(AddSignToGet("http://h/path", "1", "K"), "http://h/path");
  EXPECT_EQ(host.Logged("No query string found in URL."), 1);
}

TEST_F(RequestSignTest, APostSignsTheTextOfItsValuesAndReplacesAnOldSignature) {
  Json params = {{"n", 5}, {"b", true}, {"e", ""}, {"a", "x"}};
  AddSignToPost(params, "1", "K");
  EXPECT_EQ(params["f_sign"], Expected("x&True&5", "1", "K"));
  EXPECT_THAT(host.Errors(), IsEmpty());

  const std::string old = params["f_sign"];
  AddSignToPost(params, "2", "K");
  EXPECT_EQ(params["f_sign"], Expected("x&True&" + old + "&5", "2", "K"));
  EXPECT_EQ(std::prev(params.end()).key(), "f_sign");
  EXPECT_EQ(host.Logged("The 'f_sign' field already exists in the parameters"), 1);

  Json absent = {{"a", nullptr}};
  EXPECT_THROW(AddSignToPost(absent, "1", "K"), ArgumentError);
}

TEST_F(RequestSignTest, UrlEncodeEscapesTheReservedBytesInLowerCase) {
  EXPECT_EQ(UrlEncode("a b+c"), "a%20b%2bc");
  EXPECT_EQ(UrlEncode("@&;:<>=?'/\\!#%$,{}|^[]`\""),
            "%40%26%3b%3a%3c%3e%3d%3f%27%2f%5c%21%23%25%24%2c%7b%7d%7c%5e%5b%5d%60%22");
  EXPECT_EQ(UrlEncode("Az09-_.*()~"), "Az09-_.*()~");
  EXPECT_EQ(UrlEncode("中\n"), "%e4%b8%ad%0a");
}

TEST_F(RequestSignTest, TheEnvelopeParsesOrReportsItsFailure) {
  struct Case {
    std::string text;
    int32_t status;
    std::string msg;
    std::optional<Json> data;
  };
  const std::string broken = "数据解析错误";
  const std::vector<Case> cases = {
      {R"({"status":1,"msg":"ok","data":{"a":1}})", 1, "ok", Json{{"a", 1}}},
      {R"({"status":"1","msg":"ok","data":[1]})", 1, "ok", std::nullopt},
      {R"({"status":2,"msg":7,"data":null})", 2, "7", std::nullopt},
      {R"({"status":1,"msg":"ok"})", 0, broken, Json::object()},
      {R"({"status":1.5,"msg":"ok","data":{}})", 0, broken, Json::object()},
      {R"({"status":true,"msg":"ok","data":{}})", 0, broken, Json::object()},
      {R"({"status":null,"msg":"ok","data":{}})", 0, broken, Json::object()},
      {R"([1])", 0, broken, Json::object()},
      {"<html>", 0, broken, Json::object()},
  };
  for (const Case& c : cases) {
    const PexaNetworkBean bean = PexaNetworkBean::Parse(c.text);
    EXPECT_EQ(bean.GetStatus(), c.status) << c.text;
    EXPECT_EQ(bean.IsSuccess(), c.status == 1) << c.text;
    EXPECT_EQ(bean.GetMsg(), c.msg) << c.text;
    EXPECT_EQ(bean.GetData(), c.data) << c.text;
  }
  EXPECT_EQ(host.Errors().size(), 6U);
}

}  // namespace
}  // namespace Pexa::PexaSpace::PexaUtils
