/*
 * Tests GetHotUpdateInfo and StartHotUpdate, where hot versions are matched against the
 * application's version. The chosen version leads to a list.settings on one of the servers, and
 * each listed file is checked against the cache and the records for presence, size and MD5. Inform
 * runs that part and Update downloads what was found missing, using up the list. The server index
 * and the records outlast a call, so the later steps of a test build on the earlier ones.
 */
#include "sdk/update/game_patch_sdk.h"

#include "base/text.h"
#include "sdk/foundation/record_store.h"
#include "update_fixture.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class GamePatchSDKTest : public UpdateTest {
 protected:
  // An answer with hot versions 3 and then 4 for the application's version 2.3.
  Json Info() const {
    Json data = Json::object();
    data["force_update_version"] = "";
    data["hot_update_url"] = {server.Url("/c1"), server.Url("/c2") + "/"};
    data["hot_update_list"] = Json::array();
    data["hot_update_list"].push_back({{"main", "2.3"}, {"sub", "3"}});
    // An entry for another application version may lack sub without making the answer invalid.
    data["hot_update_list"].push_back({{"main", "1.0"}});
    // Both this entry and the one with sub 3 match version 2.3, and the later one is chosen.
    data["hot_update_list"].push_back({{"main", "2.3"}, {"sub", "4"}});
    return data;
  }

  std::string Cache() const { return (DataFolder() / "PexaGamePatch").string() + "/"; }

  std::vector<Result> Inform() {
    handler->GetHotUpdateInfo(InfoUrl());
    return Until({1001, 1002, 1003, 1111});
  }
  std::vector<Result> Update() {
    handler->StartHotUpdate();
    return Until({1101, 1103, 1002});
  }

  PexaHotUpdateDBUtl& records = PexaHotUpdateDBUtl::Instance();
};

TEST_F(GamePatchSDKTest, FetchesWhatIsMissingOfAnotherSizeOrNotRecordedWithItsMd5) {
  // The path is made of server, application version, hot version and GameRes.
  const std::string folder = "/c2/2.3/4/GameRes/";
  std::string list;
  for (const auto& [name, content] : std::vector<std::pair<std::string, std::string>>{
           {"a.bin", "new"}, {"b.bin", "kept"}, {"c.bin", "unrecorded"}, {"d/e.bin", "resized"}}) {
    list += Line(name, content, true) + "\n";
    Serve(folder + name, content);
  }
  // One malformed line costs just itself, as long as the list has readable lines.
  list += "x|" + Md5Hex("three") + "|f.bin\n";  // three fields: skipped
  Serve(folder + "list.settings", list);
  Testing::PutFile(Cache() + "b.bin", "kept");
  // The recorded MD5 is in upper case and the listed one is not, so the comparison must ignore
  // case or b.bin would be fetched again.
  records.Insert("b.bin", ToUpper(Md5Hex("kept")), 4, "");
  // The size is right at 10 bytes but the content is not, and there is no record to vouch for it.
  Testing::PutFile(Cache() + "c.bin", "unrecorde_");
  // The record matches the list, but the file has 5 bytes where 7 are listed; a good record alone
  // is not enough.
  Testing::PutFile(Cache() + "d/e.bin", "short");
  records.Insert("d/e.bin", Md5Hex("resized"), 7, "");

  ServeInfo(Info());
  std::vector<Result> results = Inform();
  ASSERT_THAT(Codes(results), ElementsAre(1001));
  // 3 bytes for a.bin, 10 for c.bin and 7 for d/e.bin make 20 in 3 files; b.bin is left alone.
  EXPECT_EQ(results[0].second, ToJsonText({{"path", Cache()},
                                           {"totalSize", 20},
                                           {"totalCount", 3},
                                           {"hotVer", "4"},
                                           {"CDNLength", 2},
                                           {"currCDN", 1}}));
  EXPECT_THAT(server.Requests(folder + "list.settings").at(0).target, HasSubstr("?time="));
  // The application's version is stored with the information, before any download.
  EXPECT_EQ(PexaPrefs::Instance().GetString("pexa-local-version", ""), "2.3");

  results = Update();
  EXPECT_EQ(results.front().first, 1102);
  EXPECT_EQ(results.back(), Result(1101, ToJsonText({{"path", Cache()}, {"hotVer", "4"}})));
  EXPECT_EQ(ReadFile(Cache() + "c.bin"), "unrecorded");
  EXPECT_EQ(ReadFile(Cache() + "d/e.bin"), "resized");
  EXPECT_THAT(server.Requests(folder + "b.bin"), ::testing::IsEmpty());
  // The hot version is stored by the time the update has finished.
  EXPECT_EQ(PexaPrefs::Instance().GetString("pexa-local-hot-version", ""), "4");
  EXPECT_EQ(Update(), std::vector{Result(1002, "开始热更新之前，请先调用获取热更新信息接口")});

  // Every file is now in place.
  EXPECT_EQ(Payload(Inform(), 1001)["totalCount"], 0);
  EXPECT_THAT(Codes(Update()), ElementsAre(1101));
}

TEST_F(GamePatchSDKTest, NoHotVersionForTheApplicationMeansNothingToFetch) {
  Json data = Info();
  data["hot_update_list"] = Json::array({Json{{"main", "1.0"}, {"sub", "9"}}});
  ServeInfo(data);
  // hotVer is an empty text here, not null, and the servers in the answer are not counted.
  EXPECT_EQ(Inform(), std::vector{Result(1001, ToJsonText({{"path", Cache()},
                                                           {"totalSize", 0},
                                                           {"totalCount", 0},
                                                           {"hotVer", ""},
                                                           {"CDNLength", 0},
                                                           {"currCDN", 0}}))});
  // Without a matching version there is no list, so a start is refused even though the request
  // itself succeeded with 1001.
  EXPECT_EQ(Update(), std::vector{Result(1002, "开始热更新之前，请先调用获取热更新信息接口")});

  server.On("/c2/2.3/4/GameRes/list.settings", StandIn::Reply{.body = "", .status = 500});
  ServeInfo(Info());
  EXPECT_THAT(Codes(Inform()), ElementsAre(1003));
}

TEST_F(GamePatchSDKTest, AFailedListMovesToTheNextServerAndAForceUpdateStopsAll) {
  Json data = Info();
  // With one matching entry the first list request goes to c1, whereas the two matching entries of
  // Info() lead it to c2.
  data["hot_update_list"] = Json::array({Json{{"main", "2.3"}, {"sub", "4"}}});
  ServeInfo(data);
  server.On("/c1/2.3/4/GameRes/list.settings", StandIn::Reply{.body = "", .status = 404});
  Serve("/c2/2.3/4/GameRes/list.settings", Line("a.bin", "alpha", true));
  EXPECT_THAT(Codes(Inform()), ElementsAre(1003));
  EXPECT_EQ(Update(), std::vector{Result(1002, "开始热更新之前，请先调用获取热更新信息接口")});
  // The answer has not changed; the failure of c1 is what the second request moves on from.
  EXPECT_EQ(Payload(Inform(), 1001)["currCDN"], 1);

  // The extra part makes 2.3.1 newer than the application's 2.3, which forces the update.
  data["force_update_version"] = "2.3.1";
  data["force_update_url"] = "https://store.example/new";
  data["force_update_type"] = "download";
  ServeInfo(data);
  EXPECT_THAT(Codes(Inform()), ElementsAre(1111));
  // The count stays at the one request that failed with 404; the forced update adds none.
  EXPECT_EQ(server.Requests("/c1/2.3/4/GameRes/list.settings").size(), 1);
}

TEST_F(GamePatchSDKTest, AListWithoutOneReadableLineFailsWhereAnEmptyOneHasNothingToFetch) {
  const std::string list = "/c2/2.3/4/GameRes/list.settings";
  // Each text fails in its own way: markup without fields, three fields where four are needed, and
  // a size followed by a word.
  for (const std::string& text : {std::string("<html><body>Not Found</body></html>\n"),
                                  Md5Hex("alpha") + "|a.bin|5\n",  // the other generation's layout
                                  "x|" + Md5Hex("alpha") + "|a.bin|5 bytes\n"}) {
    SCOPED_TRACE(text);
    Serve(list, text);
    ServeInfo(Info());
    EXPECT_EQ(Inform(), std::vector{Result(1003, "配置文件下载失败")});
    EXPECT_EQ(Update(), std::vector{Result(1002, "开始热更新之前，请先调用获取热更新信息接口")});
  }
  // A list with nothing but a line break has no line that could be unreadable. It is therefore
  // valid and leaves nothing to fetch.
  Serve(list, "\r\n");
  ServeInfo(Info());
  EXPECT_EQ(Payload(Inform(), 1001)["totalCount"], 0);
  EXPECT_THAT(Codes(Update()), ElementsAre(1101));
}

TEST_F(GamePatchSDKTest, EveryEntryMustBeWholeAndAListedNameIsFetchedAsItStands) {
  Json data = Info();
  // This entry lacks main and comes after the ones that match, yet it spoils the answer, because
  // the entries are read to the end.
  data["hot_update_list"].push_back({{"sub", "5"}});
  ServeInfo(data);
  EXPECT_EQ(Inform(), std::vector{Result(1002, "获取游戏更新信息失败")});

  const std::string folder = "/c2/2.3/4/GameRes/";
  Serve(folder + "list.settings", Line("x #1?.bin", "odd", true));
  // The name is served literally, so the space, # and ? must be escaped in the request for the
  // file to be found.
  Serve(folder + "x #1?.bin", "odd");
  ServeInfo(Info());
  EXPECT_EQ(Payload(Inform(), 1001)["totalCount"], 1);
  EXPECT_THAT(Codes(Update()), ::testing::Contains(1101));
  EXPECT_EQ(ReadFile(Cache() + "x #1?.bin"), "odd");
}

}  // namespace
}  // namespace Pexa::PexaSpace
