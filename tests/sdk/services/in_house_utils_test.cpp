#include "sdk/services/in_house_utils.h"

#include "base/files.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::IsEmpty;

constexpr std::string_view kOrigin =
    R"([{"server_id":7,"game_server_id":"g7","name":"a"},{"server_id":"8","game_server_id":"g8"}])";

class InHouseUtilsTest : public Testing::EngineTest {
 protected:
  void WriteLocal(std::string_view text) {
    CreateFolder(DataFolder() / "PexaGamePatch");
    WriteFileAtomically(DataFolder() / "PexaGamePatch" / "local_server_list.json", text);
  }
};

TEST_F(InHouseUtilsTest, WithoutALocalFileTheServicesRowsAreRenumbered) {
  const std::string list = InHouseUtils::InHouseServerList(kOrigin);
  EXPECT_EQ(ParseJson(list), ParseJson(R"([{"server_id":"re-1-7","game_server_id":"g7","name":"a"},
                                            {"server_id":"re-2-8","game_server_id":"g8"}])"));
  EXPECT_EQ(InHouseUtils::CACHE_SERVER_LIST, list);
  EXPECT_THAT(InHouseUtils::ipsDic, IsEmpty());
  EXPECT_EQ(host.Logged("There are no 'local_server_list.json' file exists"), 1);

  WriteLocal(" \n\t");
  EXPECT_EQ(InHouseUtils::InHouseServerList(kOrigin), list);
  EXPECT_EQ(host.Logged("This file 'local_server_list.json' content are Null"), 1);
  EXPECT_EQ(InHouseUtils::GetCacheDir(), DataFolder().string() + "/PexaGamePatch/");
}

TEST_F(InHouseUtilsTest, LocalEntriesTakeTheirRowsIdAndKeepTheirAddress) {
  WriteLocal(R"([{"game_server_id":"g7","server_id":"x","ip":"ws://a"},
                 {"game_server_id":"g7","server_id":"y","ip":"ws://b"},
                 {"game_server_id":"g9","server_id":"own","ip":"ws://c"}])");
  const Json list = ParseJson(InHouseUtils::InHouseServerList(kOrigin));
  EXPECT_EQ(list[0]["server_id"], "re-1-7");
  EXPECT_EQ(list[1]["server_id"], "re-2-7");
  EXPECT_EQ(list[2]["server_id"], "own");
  EXPECT_EQ(host.Logged("There is a 'server_id' on the server that does not match the local one"),
            1);

  Json answer = ParseJson(R"({"game_login_url":"ws://service"})");
  InHouseUtils::serverId = "re-3-7";
  EXPECT_EQ(InHouseUtils::DealLoginUrl(answer)["game_login_url"], "ws://service");
  InHouseUtils::serverId = "re-2-7";
  EXPECT_EQ(InHouseUtils::DealLoginUrl(answer)["game_login_url"], "ws://b");
  EXPECT_EQ(InHouseUtils::GetRealServerId(InHouseUtils::serverId), "7");
}

TEST_F(InHouseUtilsTest, AMergeThatCannotBeMadeChangesNothing) {
  const std::string before = InHouseUtils::InHouseServerList(kOrigin);
  const Json origin = ParseJson(kOrigin);
  for (
      const char* local :
      {R"([{"game_server_id":"g7","server_id":"x"}])",
       R"([{"game_server_id":"g7","server_id":"x","ip":"a"},{"server_id":"y","ip":"b"}])",
       R"([{"game_server_id":"g1","server_id":"x","ip":"a"},{"game_server_id":"g2","server_id":"x","ip":"b"}])",
       R"([7])"}) {
    EXPECT_THROW(InHouseUtils::ProcessServerList(ParseJson(local), origin), FormatError) << local;
  }
  EXPECT_THROW(InHouseUtils::ProcessServerList(std::nullopt, std::nullopt), FormatError);
  EXPECT_THROW(InHouseUtils::ProcessServerList(std::nullopt, ParseJson(R"([{"server_id":1}])")),
               FormatError);
  EXPECT_EQ(InHouseUtils::CACHE_SERVER_LIST, before);
  EXPECT_THAT(InHouseUtils::ipsDic, IsEmpty());
}

TEST_F(InHouseUtilsTest, TheRealIdIsTheThirdPart) {
  EXPECT_EQ(InHouseUtils::GetRealServerId("re-3-1001"), "1001");
  EXPECT_EQ(InHouseUtils::GetRealServerId("re-1-a-b"), "a");
  EXPECT_THROW(InHouseUtils::GetRealServerId("re-1"), FormatError);
}

}  // namespace
}  // namespace Pexa::PexaSpace
