/*
 * Tests GetHotUpdateInfo2 and StartHotUpdate2 from the information answer to the files in the
 * cache. The answer supplies servers and a hot version, the version's list archive is fetched from
 * one server, and comparing it with the cache decides what is deleted and what is still to fetch.
 * Inform performs that first half and Update the download, which uses up the list, so each Update
 * that should download needs an Inform before it. The current server, the records and the stored
 * hot version carry over between calls, which is why the steps inside a test depend on their
 * order.
 */
#include "sdk/update/game_patch_sdk2.h"

#include "sdk/foundation/pexa_network.h"
#include "sdk/foundation/record_store.h"
#include "update_fixture.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GamePatchSDK2Test : public UpdateTest {
 protected:
  // An answer that selects hot version `sub` on these servers, after an entry without one.
  static Json Info(const std::vector<std::string>& cdns, const std::string& sub,
                   const std::string& force = "") {
    Json data = Json::object();
    data["force_update_version"] = force;
    data["force_update_url"] = "https://store.example/new";
    data["force_update_type"] = "web";
    data["hot_update_url"] = cdns;
    data["hot_update_list"] = Json::array();
    // An entry with an empty sub is passed over, so the walk has to go on to the next one.
    data["hot_update_list"].push_back({{"main", "1.0"}, {"sub", ""}});
    // The application is 2.3 and this entry says 9.9, so selecting it shows that main is not
    // matched against the application's version here.
    data["hot_update_list"].push_back({{"main", "9.9"}, {"sub", sub}});
    return data;
  }

  // Serves a hot version's list archive on a server, and each listed file.
  void ServeVersion(const std::string& cdn, const std::string& sub,
                    const std::vector<std::pair<std::string, std::string>>& files) {
    std::string list;
    for (const auto& [name, content] : files) {
      // The false argument gives the layout of three fields, MD5, name and size. The lines end in
      // CR LF, so the size must still be read with a carriage return behind it.
      list += Line(name, content, false) + "\r\n";
      // Files lie directly under the server without a version folder. Two versions that list the
      // same name share one URL, and serving the later one replaces the content.
      Serve(cdn + "/" + name, content);
    }
    Serve(cdn + "/listsetting/" + sub + "/listsetting.zip",
          StandIn::MakeZip({{"listsetting", list}}));
  }

  std::string Cache() const { return (DataFolder() / "PexaGamePatch").string() + "/"; }
  // Ends in a slash, while some tests pass server.Url("/c2") without one; both forms must lead to
  // the same paths.
  std::string Cdn(const std::string& name) const { return server.Url("/" + name) + "/"; }

  std::vector<Result> Inform() {
    handler->GetHotUpdateInfo2(InfoUrl());
    return Until({1001, 1002, 1003, 1111});
  }
  // Progress (1102) does not end the wait but is kept in the returned vector, so front() can be
  // progress and back() the final code.
  std::vector<Result> Update() {
    handler->StartHotUpdate2();
    return Until({1101, 1103, 1002});
  }

  static std::string HotVersion() {
    // A stored value that comes back as an empty optional shows as "(null)", which keeps it apart
    // from the empty default for a missing key.
    return PexaPrefs::Instance().GetString("pexa-local-hot-version", "").value_or("(null)");
  }

  PexaHotUpdateDBUtl& records = PexaHotUpdateDBUtl::Instance();
};

TEST_F(GamePatchSDK2Test, GoesFromFirstInstallThroughAnIncrementalUpdateToNothingToDo) {
  // This list ships with the application and names carried.txt, which therefore needs no download.
  // Its MD5 field, m, does not match the served file, and that must make no difference.
  Testing::PutFile(host.info.streaming_assets_folder / "listsetting", "m|carried.txt|5\n");
  // A file left by an earlier version, and one present but never recorded.
  Testing::PutFile(Cache() + "old.txt", "old");
  records.Insert("old.txt", "m", 3, "");
  // "stale" has 5 bytes, as many as "alpha", so the size cannot tell them apart. The missing
  // record is what gets the file removed and fetched.
  Testing::PutFile(Cache() + "a.txt", "stale");

  ServeVersion("/c1", "7", {{"a.txt", "alpha"}, {"b/c.txt", "charlie"}, {"carried.txt", "xxxxx"}});
  // The empty server in the middle is dropped: CDNLength is 2, and the one after it becomes index
  // 1.
  ServeInfo(Info({Cdn("c1"), "", server.Url("/c2")}, "7"));
  std::vector<Result> results = Inform();
  ASSERT_THAT(Codes(results), ElementsAre(1001));
  // alpha has 5 bytes and charlie 7, which makes 12 in 2 files; carried.txt is left out.
  EXPECT_EQ(results[0].second, ToJsonText({{"path", Cache()},
                                           {"totalSize", 12},
                                           {"totalCount", 2},
                                           {"hotVer", "7"},
                                           {"CDNLength", 2},
                                           {"currCDN", 0}}));
  // Files that are no longer wanted go while the information is processed, before any start.
  EXPECT_FALSE(FileExists(Cache() + "old.txt"));
  EXPECT_FALSE(FileExists(Cache() + "a.txt"));
  EXPECT_FALSE(records.HasName("old.txt"));
  EXPECT_FALSE(server.Requests("/info").front().Param("f_sign").empty());

  results = Update();
  EXPECT_EQ(results.front(), Result(1102, ToJsonText({{"downloadSize", 0},
                                                      {"totalSize", 12},
                                                      {"downloadCount", 0},
                                                      {"totalCount", 2},
                                                      {"speed", 0},
                                                      {"hotVer", "7"}})));
  EXPECT_EQ(results.back(), Result(1101, ToJsonText({{"path", Cache()}, {"hotVer", "7"}})));
  EXPECT_EQ(ReadFile(Cache() + "b/c.txt"), "charlie");
  // carried.txt was not downloaded, so it has no record.
  EXPECT_THAT(records.QueryAllOnlyName(), ElementsAre("a.txt", "b/c.txt"));
  EXPECT_EQ(HotVersion(), "7");
  // The list is spent: a start needs new information.
  EXPECT_EQ(Update(), std::vector{Result(1002, "开始热更新之前，请先调用获取热更新信息接口")});

  // The next version, from the next server: a.txt keeps its name and so its file.
  ServeVersion("/c2", "8", {{"a.txt", "changed"}, {"d.txt", "delta"}});
  ServeInfo(Info({Cdn("c1"), "", server.Url("/c2")}, "8"));
  results = Inform();
  // Only d.txt is missing. a.txt is recorded and on disk, which is enough even though the new list
  // gives it another size and MD5.
  EXPECT_EQ(Payload(results, 1001)["totalCount"], 1);
  // The next request for information moves on from server 0 to server 1, although server 0 had
  // worked.
  EXPECT_EQ(Payload(results, 1001)["currCDN"], 1);
  EXPECT_FALSE(FileExists(Cache() + "b/c.txt"));
  EXPECT_EQ(Payload(Update(), 1101)["hotVer"], "8");
  EXPECT_EQ(ReadFile(Cache() + "a.txt"), "alpha");
  EXPECT_EQ(ReadFile(Cache() + "d.txt"), "delta");

  // Back on the first server, nothing is left to fetch.
  ServeVersion("/c1", "8", {{"a.txt", "changed"}, {"d.txt", "delta"}});
  // With two servers the index wraps from 1 back to 0.
  results = Inform();
  EXPECT_EQ(Payload(results, 1001)["totalCount"], 0);
  EXPECT_EQ(Payload(results, 1001)["currCDN"], 0);
  // Nothing to fetch means one 1101 and no progress.
  EXPECT_THAT(Codes(Update()), ElementsAre(1101));
  EXPECT_EQ(HotVersion(), "8");
  // The first list of version 8 came from c2, so c1 has seen a single request for it.
  EXPECT_EQ(server.Requests("/c1/listsetting/8/listsetting.zip").size(), 1);
}

TEST_F(GamePatchSDK2Test, AFailedListMovesTheNextRequestToTheNextServer) {
  server.On("/c1/listsetting/7/listsetting.zip", StandIn::Reply{.body = "gone", .status = 404});
  ServeVersion("/c2", "7", {{"a.txt", "alpha"}});
  ServeInfo(Info({Cdn("c1"), Cdn("c2")}, "7"));
  EXPECT_THAT(Codes(Inform()), ElementsAre(1003));
  // The failed list leaves nothing pending, so a start is refused rather than run on old data.
  EXPECT_EQ(Update(), std::vector{Result(1002, "开始热更新之前，请先调用获取热更新信息接口")});

  // The answer is the same as before; the move to c2 comes from the server index kept between the
  // requests.
  const std::vector<Result> results = Inform();
  EXPECT_EQ(Payload(results, 1001)["currCDN"], 1);
  EXPECT_EQ(Payload(Update(), 1101)["hotVer"], "7");
}

TEST_F(GamePatchSDK2Test, AListArchiveThatCannotBeReadFailsAndDeletesNothing) {
  ServeVersion("/c1", "7", {{"a.txt", "alpha"}});
  ServeInfo(Info({Cdn("c1")}, "7"));
  Inform();
  Update();
  // The extracted list is itself kept in the cache folder.
  ASSERT_TRUE(FileExists(Cache() + "listsetting"));

  // One body is not a zip at all; the other is a valid zip without an entry called listsetting.
  // Both have to end in 1003.
  for (const auto& [sub, archive] : std::vector<std::pair<std::string, std::string>>{
           {"8", "not an archive"}, {"9", StandIn::MakeZip({{"other", "x"}})}}) {
    SCOPED_TRACE(sub);
    Serve("/c1/listsetting/" + sub + "/listsetting.zip", archive);
    ServeInfo(Info({Cdn("c1")}, sub));
    EXPECT_THAT(Codes(Inform()), ElementsAre(1003));
    // Deletion has to wait for a list that could be read. Had it run on an empty result, a.txt
    // would have been treated as no longer listed.
    EXPECT_EQ(ReadFile(Cache() + "a.txt"), "alpha");
    EXPECT_TRUE(records.HasName("a.txt"));
    EXPECT_EQ(Update(), std::vector{Result(1002, "开始热更新之前，请先调用获取热更新信息接口")});
  }
}

TEST_F(GamePatchSDK2Test, AForceUpdateStopsTheUpdateAndABadVersionFailsIt) {
  // The parts are compared as numbers: 10 is greater than 3, so 2.10.0 is newer than 2.3. Compared
  // as text, "2.10.0" would sort before "2.3" and the forced update would be missed.
  ServeInfo(Info({Cdn("c1")}, "7", "2.10.0"));  // the application is 2.3
  std::vector<Result> results = Inform();
  ASSERT_THAT(Codes(results), ElementsAre(1111));
  EXPECT_EQ(results[0].second, ToJsonText({{"force_update_version", "2.10.0"},
                                           {"force_update_url", "https://store.example/new"},
                                           {"force_update_type", "web"}}));
  // A forced update ends the request before the list archive is asked for.
  EXPECT_THAT(server.Requests("/c1/listsetting/7/listsetting.zip"), IsEmpty());

  ServeInfo(Info({Cdn("c1")}, "7", "2.x"));
  EXPECT_EQ(Inform(), std::vector{Result(1002, "获取游戏更新信息失败")});
  // The text that could not be read as a version is still available afterwards, just as the server
  // sent it.
  EXPECT_EQ(AssetsUpdateHandler::force_update_version(), "2.x");

  // No entry names a hot version: nothing to fetch, and no version yet in this process.
  ServeInfo(Info({Cdn("c1")}, ""));
  // Without a selected version hotVer is null and CDNLength is 0, although the answer does name a
  // server.
  EXPECT_EQ(Inform(), std::vector{Result(1001, ToJsonText({{"path", Cache()},
                                                           {"totalSize", 0},
                                                           {"totalCount", 0},
                                                           {"hotVer", nullptr},
                                                           {"CDNLength", 0},
                                                           {"currCDN", 0}}))});

  ServeInfo(Json::object(), 0, "服务器维护");
  // The message given by the server is passed on in place of the general failure text.
  EXPECT_EQ(Inform(), std::vector{Result(1002, "服务器维护")});
}

TEST_F(GamePatchSDK2Test, ADownloadKeepsWhatItStartedWithAndARefusedOneCanStartAgain) {
  EXPECT_EQ(Update(), std::vector{Result(1002, "开始热更新之前，请先调用获取热更新信息接口")});

  // Another download holds the downloader: the start is refused, and can be made again.
  ServeVersion("/c1", "7", {{"a.txt", "alpha"}});
  server.On("/c1/a.txt", StandIn::Reply{.body = "alpha", .stall_after = 2});
  ServeInfo(Info({Cdn("c1")}, "7"));
  Inform();
  Serve("/other", "other");
  bool otherDone = false;
  // Occupies the shared downloader directly, without the handler. The callback writes to otherDone
  // by reference, so the test waits for it below before going on.
  ASSERT_TRUE(PexaNetwork::Instance().MultiDownload(std::make_shared<DownloadTask>(
      "", Cache(),
      std::vector{
          DownloadBean(server.Url("/other"), Cache() + "other", Md5Hex("other"), "other", 5)},
      [&](const std::string&) { otherDone = true; }, nullptr, nullptr, nullptr, 1)));
  // The refusal comes from the busy downloader, not from a missing list. The list must stay
  // pending, because the next start works without another Inform.
  EXPECT_EQ(Update(), std::vector{Result(1103, "当前已有下载任务，本次下载无效!")});
  StepUntil([&] { return otherDone; });
  Step();

  // While it runs, a second start is refused and newer information changes nothing of it.
  handler->StartHotUpdate2();
  // The first call starts the download, which stalls on a.txt; the second finds it running and is
  // refused with 1002.
  handler->StartHotUpdate2();
  EXPECT_EQ(Until({1002}).back(), Result(1002, "正在下载！"));
  // A newer list with nothing to fetch is done at once, even while the download runs.
  ServeVersion("/c1", "8", {});
  ServeInfo(Info({Cdn("c1")}, "8"));
  EXPECT_EQ(Payload(Inform(), 1001)["totalCount"], 0);
  EXPECT_EQ(Payload(Update(), 1101)["hotVer"], "8");
  ServeVersion("/c1", "8", {{"b.txt", "beta"}});
  ServeInfo(Info({Cdn("c1")}, "8"));
  EXPECT_EQ(Payload(Inform(), 1001)["hotVer"], "8");
  server.ReleaseStalls();
  // The running download reports version 7, although 8 was the version asked for last.
  EXPECT_EQ(Until({1101}).back(), Result(1101, ToJsonText({{"path", Cache()}, {"hotVer", "7"}})));
  // The version stored is the one the download started with.
  EXPECT_EQ(HotVersion(), "7");
  EXPECT_THAT(records.QueryAllOnlyName(), ElementsAre("a.txt"));
  // The newer list is still there to fetch.
  EXPECT_EQ(Payload(Update(), 1101)["hotVer"], "8");
}

TEST_F(GamePatchSDK2Test, AListWithoutOneReadableLineFailsAndDeletesNothing) {
  ServeVersion("/c1", "7", {{"a.txt", "alpha"}});
  ServeInfo(Info({Cdn("c1")}, "7"));
  Inform();
  ASSERT_THAT(Codes(Update()), ::testing::Contains(1101));

  // The three lists are a page of markup, lines with four fields where three are expected, and
  // lines whose size is a word or empty. None has a single readable line, so each must count as a
  // failed list and not as an empty one.
  const std::vector<std::pair<std::string, std::string>> lists = {
      {"8", "<html><body>503 Service Unavailable</body></html>\n"},
      {"9", Line("a.txt", "alpha", true) + "\n"},  // the other generation's layout
      {"10", Md5Hex("alpha") + "|a.txt|five\n" + Md5Hex("beta") + "|b.txt|\n"},
  };
  for (const auto& [sub, list] : lists) {
    SCOPED_TRACE(sub);
    Serve("/c1/listsetting/" + sub + "/listsetting.zip", StandIn::MakeZip({{"listsetting", list}}));
    ServeInfo(Info({Cdn("c1")}, sub));
    EXPECT_EQ(Inform(), std::vector{Result(1003, "配置文件下载失败")});
    EXPECT_EQ(ReadFile(Cache() + "a.txt"), "alpha");
    EXPECT_THAT(records.QueryAllOnlyName(), ElementsAre("a.txt"));
    EXPECT_EQ(Update(), std::vector{Result(1002, "开始热更新之前，请先调用获取热更新信息接口")});
  }

  // A list without any line is a list: it names nothing, so nothing is kept.
  ServeVersion("/c1", "11", {});
  ServeInfo(Info({Cdn("c1")}, "11"));
  EXPECT_EQ(Payload(Inform(), 1001)["totalCount"], 0);
  // Here the deletion is right: a.txt is recorded, but a valid list no longer names it.
  EXPECT_FALSE(FileExists(Cache() + "a.txt"));
  EXPECT_THAT(records.QueryAllOnlyName(), IsEmpty());
}

TEST_F(GamePatchSDK2Test, TheWalkReadsNoEntryAfterTheOneItSelects) {
  ServeVersion("/c1", "7", {{"a.txt", "alpha"}});
  Json data = Info({Cdn("c1")}, "7");
  data["hot_update_list"].push_back({{"sub", "8"}});
  data["hot_update_list"].push_back(42);
  data["hot_update_list"].push_back({{"main", nullptr}, {"sub", nullptr}});
  ServeInfo(data);
  // The added entries lack main, are not objects or hold nulls. Reading the whole list up front
  // would fail on them, so the walk has to stop at version 7.
  EXPECT_EQ(Payload(Inform(), 1001)["hotVer"], "7");

  // An entry that the walk reaches must be whole.
  data["hot_update_list"] = Json::array({Json{{"sub", ""}}, Json{{"main", "1.0"}, {"sub", "7"}}});
  ServeInfo(data);
  EXPECT_EQ(Inform(), std::vector{Result(1002, "获取游戏更新信息失败")});
}

TEST_F(GamePatchSDK2Test, ListedNamesAreFetchedWhateverTheyHold) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a b.txt", "space"},      {"x#1.txt", "hash"},        {"q?v=1.txt", "query"},
      {"lit%20.txt", "percent"}, {"dir one/ü+&.txt", "utf"}, {"back\\slash.txt", "back"}};
  ServeVersion("/c1", "7", files);
  // The listed backslash is requested as a slash, so the content is also served under that path.
  Serve("/c1/back/slash.txt", "back");
  ServeInfo(Info({Cdn("c1")}, "7"));
  EXPECT_EQ(Payload(Inform(), 1001)["totalCount"], 6);
  EXPECT_EQ(Update().back(), Result(1101, ToJsonText({{"path", Cache()}, {"hotVer", "7"}})));
  for (const auto& [name, content] : files) {
    SCOPED_TRACE(name);
    const std::string local = name == "back\\slash.txt" ? "back/slash.txt" : name;
    EXPECT_EQ(ReadFile(Cache() + local), content);
    // The record keeps the name as listed, with its backslash, while the file on disk lies in the
    // folder "back". Looking up the converted name would miss the record.
    EXPECT_TRUE(records.HasName(name));
  }
  EXPECT_EQ(server.Requests("/c1/x#1.txt").at(0).target, "/c1/x%231.txt");
  // Requests() finds the entry by its decoded path, and target holds what was sent. The slash
  // stays, the space becomes %20, ü its two UTF-8 bytes c3 bc, + becomes %2b and & becomes %26.
  EXPECT_EQ(server.Requests("/c1/dir one/ü+&.txt").at(0).target, "/c1/dir%20one/%c3%bc%2b%26.txt");
}

}  // namespace
}  // namespace Pexa::PexaSpace
