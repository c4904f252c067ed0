#include "sdk/foundation/pexa_utils.h"

#include <memory>
#include <string>
#include <vector>

#include "sdk/foundation/test_context.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace::PexaUtils {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class PexaUtilsTest : public Testing::EngineTest {
 protected:
  Testing::TestContext& context = Testing::TestContext::Install();
};

TEST_F(PexaUtilsTest, DigestsOfTextAndFiles) {
  const fs::path file = Testing::PutFile(DataFolder() / "f", "abc");
  EXPECT_EQ(MD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(GetMD5HashFromFile(file.string(), false), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(GetMD5HashFromFile(file.string(), true), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_THAT([&] { GetMD5HashFromFile((DataFolder() / "none").string(), false); },
              ::testing::Throws<IoError>(::testing::Property(
                  &IoError::what, StartsWith("GetMD5HashFromFile() fail,error:"))));
  EXPECT_EQ(GetSHA1(file.string()), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(GetSHA1((DataFolder() / "none").string()), "");
  EXPECT_EQ(host.Lines().size(), 1U);
}

TEST_F(PexaUtilsTest, Base64DecodePadsAndNeverThrows) {
  EXPECT_EQ(Base64Decode("YWI"), "ab");
  EXPECT_EQ(Base64Decode("YWI="), "ab");
  EXPECT_EQ(Base64Decode("5Lit"), "中");
  EXPECT_EQ(Base64Decode(""), "");
  EXPECT_EQ(Base64Decode(std::nullopt), "");
  EXPECT_THAT(host.Errors(), IsEmpty());
  // The URL-safe alphabet of tokens, unpadded, with both of the characters it has of its own.
  EXPECT_EQ(Base64Decode("eyJleHAiOjF9Pz8_"), R"({"exp":1}???)");
  EXPECT_EQ(Base64Decode("PDw-Pg"), "<<>>");
  EXPECT_THAT(host.Errors(), IsEmpty());
  EXPECT_EQ(Base64Decode("YWJjZ"), "");
  EXPECT_EQ(Base64Decode("YW*="), "");
  EXPECT_EQ(host.Errors().size(), 2U);
}

TEST_F(PexaUtilsTest, TextsAndLookups) {
  const std::vector<std::string> all = {"a", "", "b"};
  EXPECT_TRUE(isIn(all, ""));
  EXPECT_FALSE(isIn(all, "B"));
  EXPECT_TRUE(IsNull(std::nullopt));
  EXPECT_TRUE(IsNull(""));
  EXPECT_FALSE(IsNull(" "));

  const Json dic = {{"n", 5}, {"s", "x"}, {"null", nullptr}};
  EXPECT_EQ(GetValueFromDic(dic, "n"), "5");
  EXPECT_EQ(GetValueFromDic(dic, "s"), "x");
  EXPECT_EQ(GetValueFromDic(dic, "gone"), "");
  EXPECT_THAT(host.Errors(), ElementsAre(HasSubstr("gone不存在！请注意！")));

  EXPECT_EQ(SafetyGetDictValue(&dic, "n"), 5);
  for (const std::string key : {"", "gone", "null"}) EXPECT_EQ(SafetyGetDictValue(&dic, key), "");
  EXPECT_EQ(SafetyGetDictValue(nullptr, "n"), "");

  const std::unique_ptr<int> none;
  EXPECT_NO_THROW(checkNotNullParameter(&dic, "dic"));
  EXPECT_THAT([&] { checkNotNullParameter(none, "payInfo"); },
              ::testing::ThrowsMessage<ArgumentError>(HasSubstr("payInfo")));
  EXPECT_THROW(checkNotNullParameter(std::optional<int>()), ArgumentError);
}

TEST_F(PexaUtilsTest, MapsAreFilteredInTheirOrder) {
  const Json extension = {{"tgs_b", 2}, {"c", 3}, {"ls_a", 1}, {"ls_d", "4"}};
  EXPECT_EQ(GetDataLoginServer(extension), (Json{{"ls_a", 1}, {"ls_d", "4"}}));
  EXPECT_EQ(GetDataToGameServer(extension), (Json{{"tgs_b", 2}}));
  EXPECT_EQ(GetDataCreateOrder(extension), (Json{{"c", 3}}));
  EXPECT_THAT([] { GetDataCreateOrder(Json()); },
              ::testing::ThrowsMessage<ArgumentError>("getSDKExtension 无效数据"));

  EXPECT_EQ(DeleteEmpty({{"a", "   "}, {"b", 0}, {"c", " x "}, {"d", ""}}),
            (Json{{"b", 0}, {"c", " x "}}));
  EXPECT_THROW(DeleteEmpty({{"a", nullptr}}), ArgumentError);
}

TEST_F(PexaUtilsTest, ParseUrlsFlattensTheAddressGroups) {
  Json data = {{"urls",
                {{{"host", "H"}, {"login", "/a"}, {"pay", "/b"}},
                 {{"no_host", "/x"}},
                 {{"host", "G"}, {"bare", nullptr}}}},
               {"cdn", "C"}};
  const Json urls = ParseUrls(data);
  EXPECT_EQ(urls, (Json{{"login", "H/a"}, {"pay", "H/b"}, {"bare", "G"}, {"cdn", "C"}}));
  EXPECT_FALSE(data.contains("urls"));

  Json twice = {{"urls", {{{"host", "H"}, {"cdn", "/a"}}}}, {"cdn", "C"}};
  EXPECT_THROW(ParseUrls(twice), ArgumentError);
  for (Json bad : {Json{{"cdn", "C"}}, Json{{"urls", "x"}}, Json{{"urls", {1}}}}) {
    EXPECT_THROW(ParseUrls(bad), FormatError) << bad;
  }
}

TEST_F(PexaUtilsTest, IsInvalidReportsAnUnusableParameter) {
  struct Case {
    Json value;
    std::optional<std::string> message;
  };
  const std::vector<Case> cases = {
      {" ", std::nullopt},
      {7, std::nullopt},
      {Json::array(), std::nullopt},
      {Json::array({"a", "b"}), std::nullopt},
      {Json::array({"a", 1}), std::nullopt},
      {nullptr, "Pay 传入了无效的 info 值，info=null"},
      {"", "Pay 传入了无效的 info 值，info=    。"},
      {Json::array({"a", "", nullptr}), "Pay 传入了无效的 info 值，info=values - a，，，    。"},
  };
  for (const Case& c : cases) {
    host.ClearConsole();
    EXPECT_EQ(IsInvalid("Pay", 112, "info", c.value), c.message.has_value()) << c.value;
    if (c.message) {
      EXPECT_THAT(host.Errors(), ElementsAre(*c.message)) << c.value;
    }
  }
  EXPECT_EQ(context.Results().size(), 3U);
  EXPECT_EQ(context.Results().back(), std::pair(int32_t{112}, *cases.back().message));
  EXPECT_TRUE(IsInvalid("Pay", 0, "info", ""));
  EXPECT_EQ(context.Results().size(), 3U);
}

TEST_F(PexaUtilsTest, PathsAndTheBuildSwitch) {
  const std::vector<std::string> parts = {"b", "c"};
  EXPECT_EQ(Join("a/", parts), "a/b/c");
  EXPECT_EQ(Join("a//", parts), "a//b/c");
  EXPECT_EQ(ToUrl("a\\b\\c"), "a/b/c");

  int yes = 0;
  int no = 0;
  EXPECT_FALSE(IsPureMiniGame([&] { ++yes; }, [&] { ++no; }));
  EXPECT_FALSE(IsPureMiniGame([&] { ++yes; }, nullptr));
  host.info.is_pure_mini_game = true;
  EXPECT_TRUE(IsPureMiniGame([&] { ++yes; }, [&] { ++no; }));
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 1);
}

}  // namespace
}  // namespace Pexa::PexaSpace::PexaUtils
