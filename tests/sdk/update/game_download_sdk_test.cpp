/*
 * Runs the handler's GetDownloadInfo, StartDownload and ClearDownloadCache against a local server
 * and checks the results, the files on disk and the records. Inform asks for a list and steps
 * until 2701, 2702 or 2703; Update starts the download of that list and steps until 2801, 2803 or
 * 2702. A start needs a list fetched before it and uses that list up, so the order of the two
 * calls matters in each test. Files lie under Root() in one folder per directory, and the records
 * carry the same directory name.
 */
#include "sdk/update/game_download_sdk.h"

#include "base/text.h"
#include "sdk/foundation/record_store.h"
#include "update_fixture.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class GameDownloadSDKTest : public UpdateTest {
 protected:
  // Serves the files under /res/pack/ and their list, with an upper-case MD5 for the first.
  void ServeFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string list;
    for (const auto& [name, content] : files) {
      std::string line = Line(name, content, true);
      // The whole line is upper-cased, not just the MD5, and the list is empty only on the first
      // pass. The first file's name must therefore be in upper case already, like UI/A.PNG, or the
      // list would name a path that is not served.
      if (list.empty()) line = ToUpper(line);
      list += line + "\n";
      Serve("/res/pack/" + name, content);
    }
    // One line has three fields and the other a size, 12k, that is no plain number. Both have to
    // be skipped without spoiling the readable lines beside them.
    list += "x|abc|three.txt\nx|abc|bad.txt|12k\n";
    Serve("/res/pack/list.txt", list);
  }

  std::string Root() const { return (DataFolder() / "PexaGameDownload").string() + "/"; }

  std::vector<Result> Inform(const std::string& cdn, const std::string& dir) {
    handler->GetDownloadInfo(cdn, dir);
    return Until({2701, 2702, 2703});
  }
  // Progress (2802) does not end the wait but stays in the returned vector, so front() can be the
  // first progress report while back() is the final code.
  std::vector<Result> Update(int32_t threads = 2) {
    handler->StartDownload(threads);
    return Until({2801, 2803, 2702});
  }

  PexaGameDownloadDB& records = PexaGameDownloadDB::Instance();
};

TEST_F(GameDownloadSDKTest, KeepsADirectoryCurrentFromFirstInstallToNothingToDo) {
  ServeFiles({{"UI/A.PNG", "twelve bytes"}, {"b.txt", "bee"}});
  // Copied in by hand, without a record: fetched again.
  Testing::PutFile(Root() + "pack/b.txt", "bee");

  const std::string list = server.Url("/res/pack/list.txt");
  std::vector<Result> results = Inform(list, "pack");
  ASSERT_THAT(Codes(results), ElementsAre(2701));
  // 12 bytes for UI/A.PNG plus 3 for b.txt make 15. The copy of b.txt already on disk is counted,
  // since it has no record, and the two malformed lines add nothing.
  EXPECT_EQ(results[0].second,
            ToJsonText({{"path", Root()}, {"totalSize", 15}, {"totalCount", 2}}));
  const std::string target = server.Requests("/res/pack/list.txt").at(0).target;
  // The list is requested with a numeric query, while the server still finds it by its path alone.
  EXPECT_THAT(target, ::testing::MatchesRegex("/res/pack/list\\.txt\\?[0-9]+"));
  EXPECT_EQ(host.Logged("three.txt"), 1);
  EXPECT_EQ(host.Logged("bad.txt"), 1);

  results = Update();
  EXPECT_EQ(results.front(), Result(2802, ToJsonText({{"downloadSize", 0},
                                                      {"totalSize", 15},
                                                      {"downloadCount", 0},
                                                      {"totalCount", 2},
                                                      {"speed", 0}})));
  EXPECT_EQ(results.back(), Result(2801, ToJsonText({{"path", Root() + "pack"}})));
  EXPECT_EQ(ReadFile(Root() + "pack/UI/A.PNG"), "twelve bytes");
  EXPECT_EQ(records.Query("b.txt", "pack")->md5, Md5Hex("bee"));
  // The finished download has used up the list, so a second start is turned away until the next
  // Inform.
  EXPECT_EQ(Update(), std::vector{Result(2702, "开始下载之前，请先调用GetDownloadInfo接口")});

  EXPECT_EQ(Payload(Inform(list, "pack"), 2701)["totalCount"], 0);
  // With a count of 0 the start answers with a single 2801 and no progress before it.
  EXPECT_EQ(Update(), std::vector{Result(2801, ToJsonText({{"path", Root() + "pack"}}))});
  EXPECT_EQ(host.Logged("all file is download!!!"), 1);

  // A changed MD5 fetches the file again, even at the same size.
  ServeFiles({{"UI/A.PNG", "twelve bytes"}, {"b.txt", "BEE"}});
  // "BEE" has the same 3 bytes as "bee", so the MD5 is the one thing that differs. UI/A.PNG is
  // unchanged, hence 1 and not 2.
  EXPECT_EQ(Payload(Inform(list, "pack"), 2701)["totalCount"], 1);
  EXPECT_THAT(Codes(Update()), ::testing::Contains(2801));
  EXPECT_EQ(ReadFile(Root() + "pack/b.txt"), "BEE");
}

TEST_F(GameDownloadSDKTest, ATrailingSlashMovesTheFolderUpAndBadNamesAreRefused) {
  Serve("/res/pack", Line("a.txt", "alpha", true));
  Serve("/res/a.txt", "alpha");
  // For /res/pack/ the slash is dropped and the list is requested as /res/pack. Its files then
  // resolve beside it, so a.txt comes from /res/a.txt and not from /res/pack/a.txt.
  Inform(server.Url("/res/pack/"), "up");
  EXPECT_THAT(server.Requests("/res/pack").at(0).target, ::testing::StartsWith("/res/pack?"));
  EXPECT_THAT(Codes(Update()), ::testing::Contains(2801));
  EXPECT_EQ(ReadFile(Root() + "up/a.txt"), "alpha");

  Testing::PutFile(DataFolder() / "keep.txt", "mine");
  // keep.txt lies next to the download root, so a directory that climbs out of the root could
  // reach it. The refusal must come before anything is removed.
  EXPECT_EQ(Inform(server.Url("/res/pack/"), "../.."),
            std::vector{Result(2702, "传入了无效的目录，dir=../..")});
  EXPECT_THAT(Codes(Inform("list.txt", "up")), ElementsAre(2703));
  // A URL of one blank counts as no URL and gets a message of its own.
  EXPECT_EQ(Inform(" ", "up"), std::vector{Result(2703, "url is null")});
  handler->ClearDownloadCache("../x");
  EXPECT_EQ(ReadFile(DataFolder() / "keep.txt"), "mine");
  // The refused clear is checked through the log, which names the directory.
  EXPECT_EQ(host.Logged("传入了无效的目录，dir=../x"), 1);

  // A list in the root itself is evaluated, but its directory cannot be downloaded.
  Serve("/res/root.txt", Line("a.txt", "alpha", true));
  EXPECT_EQ(Payload(Inform(server.Url("/res/root.txt"), ""), 2701)["totalCount"], 1);
  // The start is refused although the list above counted one file to fetch.
  EXPECT_EQ(Update(), std::vector{Result(2702, "开始下载之前，请先调用GetDownloadInfo接口")});
}

TEST_F(GameDownloadSDKTest, ClearsOneDirectoryOrAll) {
  for (const std::string dir : {"one", "two"}) {
    Testing::PutFile(Root() + dir + "/f.txt", dir);
    // Both directories record the same name, f.txt, so clearing "one" has to match the directory
    // as well as the name.
    records.Insert("f.txt", "m", 3, dir, "");
  }
  handler->ClearDownloadCache("one");
  EXPECT_FALSE(FileExists(Root() + "one/f.txt"));
  EXPECT_FALSE(records.Has("f.txt", "one"));
  EXPECT_TRUE(records.Has("f.txt", "two"));

  // This directory has a record but no folder on disk. The record must still go, while the missing
  // folder is logged.
  records.Insert("g.txt", "m", 3, "gone", "");
  handler->ClearDownloadCache("gone");
  EXPECT_FALSE(records.Has("g.txt", "gone"));
  EXPECT_EQ(host.Logged("传入了不存在的目录，dir=gone"), 1);

  // An empty name means the whole root: the files of "two" and all remaining records.
  handler->ClearDownloadCache("");
  EXPECT_THAT(records.QueryAll(), IsEmpty());
  EXPECT_FALSE(FileExists(Root() + "two/f.txt"));
}

TEST_F(GameDownloadSDKTest, ADownloadRecordsUnderTheDirectoryItStartedWith) {
  Serve("/res/pack/list.txt", Line("a.txt", "alpha", true));
  // The answer stalls until ReleaseStalls, which keeps the download for "pack" running while a
  // list for "other" arrives.
  server.On("/res/pack/a.txt", StandIn::Reply{.body = "alpha", .stall_after = 2});
  Inform(server.Url("/res/pack/list.txt"), "pack");
  // Called directly because Update() would wait for a final code that cannot come before the stall
  // is released. A thread count of 0 still has to complete the download.
  handler->StartDownload(0);
  Step();
  Serve("/res/other/list.txt", Line("b.txt", "beta", true));
  Serve("/res/other/b.txt", "beta");
  Inform(server.Url("/res/other/list.txt"), "other");
  server.ReleaseStalls();
  // The result names "pack", although "other" was the directory asked for last.
  EXPECT_EQ(Until({2801}).back(), Result(2801, ToJsonText({{"path", Root() + "pack"}})));
  EXPECT_TRUE(records.Has("a.txt", "pack"));
  EXPECT_FALSE(records.Has("a.txt", "other"));
  // The other directory's list is still there to fetch.
  EXPECT_THAT(Codes(Update()), ::testing::Contains(2801));
  EXPECT_TRUE(records.Has("b.txt", "other"));
}

TEST_F(GameDownloadSDKTest, AListWithoutOneReadableLineFailsAndDeletesNothing) {
  Serve("/res/pack/list.txt", Line("a.txt", "alpha", true));
  Serve("/res/pack/a.txt", "alpha");
  const std::string list = server.Url("/res/pack/list.txt");
  Inform(list, "pack");
  // A file and its record must be in place first, or the loop below could not show that nothing is
  // deleted.
  ASSERT_THAT(Codes(Update()), ::testing::Contains(2801));

  // Each text lacks a usable line for a different reason: no fields at all, three fields where
  // four are needed, and a size of 5.0 that is not a whole number.
  for (const std::string& text : {std::string("<html><body>Not Found</body></html>\n"),
                                  Md5Hex("alpha") + "|a.txt|5\n",  // the hot update's layout
                                  "x|" + Md5Hex("alpha") + "|a.txt|5.0\n"}) {
    SCOPED_TRACE(text);
    Serve("/res/pack/list.txt", text);
    EXPECT_EQ(Inform(list, "pack"), std::vector{Result(2702, "配置文件下载失败")});
    EXPECT_EQ(ReadFile(Root() + "pack/a.txt"), "alpha");
    EXPECT_TRUE(records.Has("a.txt", "pack"));
    EXPECT_EQ(Update(), std::vector{Result(2702, "开始下载之前，请先调用GetDownloadInfo接口")});
  }
  Serve("/res/pack/list.txt", "");
  // An empty list is valid and counts 0, unlike a list whose lines are all unreadable.
  EXPECT_EQ(Payload(Inform(list, "pack"), 2701)["totalCount"], 0);
}

TEST_F(GameDownloadSDKTest, AListTravelsWithItsDirectoryAndItsServer) {
  Serve("/res/a/list.txt", Line("a.txt", "alpha", true));
  Serve("/res/a/a.txt", "alpha");
  Serve("/res/b/b.txt", "beta");
  const std::string listA = server.Url("/res/a/list.txt");
  const std::string listB = server.Url("/res/b/list.txt");
  const Result informFirst(2702, "开始下载之前，请先调用GetDownloadInfo接口");

  // B's list fails: the list of A is no list of B.
  EXPECT_EQ(Payload(Inform(listA, "a"), 2701)["totalCount"], 1);
  // B's list is not served yet. Had the failure left A's list pending, the next start would put
  // A's files under "b".
  EXPECT_THAT(Codes(Inform(listB, "b")), ElementsAre(2703));
  EXPECT_EQ(Update(), std::vector{informFirst});

  // While B's list is on its way, no start pairs the list of A with it.
  EXPECT_EQ(Payload(Inform(listA, "a"), 2701)["totalCount"], 1);
  server.On("/res/b/list.txt",
            StandIn::Reply{.body = Line("b.txt", "beta", true), .stall_after = 2});
  // Called directly, since Inform() would wait for a result that is held back by the stall.
  handler->GetDownloadInfo(listB, "b");
  EXPECT_EQ(Update(), std::vector{informFirst});
  server.ReleaseStalls();
  // The refused start did not cancel the request: B's list arrives once the stall is released.
  EXPECT_EQ(Payload(Until({2701}), 2701)["totalCount"], 1);
  EXPECT_EQ(Update().back(), Result(2801, ToJsonText({{"path", Root() + "b"}})));

  EXPECT_THAT(server.Requests("/res/a/a.txt"), IsEmpty());
  EXPECT_FALSE(FileExists(Root() + "a/a.txt"));
  EXPECT_EQ(ReadFile(Root() + "b/b.txt"), "beta");
  EXPECT_TRUE(records.Has("b.txt", "b"));
  EXPECT_FALSE(records.Has("a.txt", "b"));
}

TEST_F(GameDownloadSDKTest, AListedNameIsFetchedAsItStands) {
  // Put into a URL unescaped, # would cut the path, ? would begin a query and %20 would turn into
  // a space. The file is served under the literal name, so it is found only if the request escapes
  // all of these.
  const std::string name = "ui/a #1?%20.png";
  Serve("/res/pack/list.txt", Line(name, "odd", true));
  Serve("/res/pack/" + name, "odd");
  EXPECT_EQ(Payload(Inform(server.Url("/res/pack/list.txt"), "pack"), 2701)["totalCount"], 1);
  EXPECT_THAT(Codes(Update()), ::testing::Contains(2801));
  EXPECT_EQ(ReadFile(Root() + "pack/" + name), "odd");
  EXPECT_TRUE(records.Has(name, "pack"));
}

}  // namespace
}  // namespace Pexa::PexaSpace
