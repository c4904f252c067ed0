/*
 * Tests GetGameResUpdataInfo and StartDownloadGameRes, which download zip packages and then
 * extract them into the cache. Inform gets the servers and the package list of version 5, removes
 * files that do not belong and counts what is to fetch; Update downloads, extracts and reports the
 * end of each stage. Which archives have been extracted is kept in the preferences under
 * decompressed_files, apart from the downloads themselves, so a package can be in place and still
 * need extracting.
 */
#include "sdk/update/game_zip_sdk.h"

#include "sdk/foundation/record_store.h"
#include "sdk/update/pexa_zip_helper.h"
#include "update_fixture.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GameZipSDKTest : public UpdateTest {
 protected:
  void ServeServers(const Json& cdns) {
    Json data = Json::object();
    data["hot_update_url"] = cdns;
    ServeInfo(data);
  }

  // Serves the package list of version 5 and its archives, stored so that their sizes follow
  // their contents.
  void ServePackages(const std::vector<std::pair<std::string, std::string>>& archives) {
    std::string list;
    for (const auto& [name, content] : archives) {
      const std::string zip = StandIn::MakeZip({{"res/" + name + ".txt", content}}, false);
      list += Line(name, zip, true) + "\n";
      Serve(kFolder + name, zip);
    }
    list += "x|0123|three.zip\n";  // three fields: skipped
    Serve(kFolder + "list.settings", list);
  }

  std::string Cache() const { return (DataFolder() / "PexaGamePatch").string() + "/"; }

  std::vector<Result> Inform() {
    handler->GetGameResUpdataInfo(InfoUrl(), "5");
    return Until({1801, 1802, 1803});
  }
  std::vector<Result> Update() {
    handler->StartDownloadGameRes();
    // 1901 ends the download but not the update, so it is not waited for; extraction follows it.
    return Until({2101, 2103, 1903});
  }

  static std::string Record() {
    return PexaPrefs::Instance().GetString("decompressed_files", "").value_or("(null)");
  }

  inline static const std::string kFolder = "/c1/2.3/5/GameRes/";
};

TEST_F(GameZipSDKTest, FetchesAndExtractsEachPackageOnceAndAgainWhenItsMd5Changes) {
  // The package list does not name this file, so Inform has to remove it before any download.
  Testing::PutFile(Cache() + "left-over.bin", "from another version");
  ServeServers({server.Url("/c1/")});
  // The second name has its extension in upper case and must be recognised as an archive all the
  // same.
  ServePackages({{"pack1.zip", "a1"}, {"Data.ZIP", "b1"}});

  std::vector<Result> results = Inform();
  ASSERT_THAT(Codes(results), ElementsAre(1801));
  EXPECT_EQ(Payload(results, 1801)["totalCount"], 2);
  EXPECT_FALSE(FileExists(Cache() + "left-over.bin"));
  EXPECT_EQ(host.Logged("list.settings 解析出错"), 1);

  results = Update();
  std::vector<int32_t> codes = Codes(results);
  EXPECT_EQ(codes.front(), 1902);
  // The number of progress reports can vary, so they are dropped before the order is checked:
  // download done, extraction begun, all done.
  codes.erase(std::remove(codes.begin(), codes.end(), 1902), codes.end());
  EXPECT_THAT(codes, ElementsAre(1901, 2102, 2101));
  EXPECT_THAT(results, ::testing::Contains(Result(2102, "开始解压资源")));
  EXPECT_EQ(Payload(results, 1901), Json({{"path", Cache()}}));
  EXPECT_EQ(Payload(results, 2101), Json({{"path", Cache()}}));
  EXPECT_EQ(ReadFile(Cache() + "res/pack1.zip.txt"), "a1");
  EXPECT_EQ(ReadFile(Cache() + "res/Data.ZIP.txt"), "b1");
  const std::string listMd5 = PexaPrefs::Instance().GetString("zip_list_md5", "").value_or("");
  // The record starts with the MD5 of the list. The names follow in byte order, with "D" before
  // "p", not in the order of the list.
  EXPECT_EQ(Record(), listMd5 + "|Data.ZIP|pack1.zip");

  // Nothing is left to do.
  EXPECT_EQ(Inform(),
            std::vector{Result(
                1801, ToJsonText({{"path", Cache()}, {"totalSize", 0}, {"totalCount", 0}}))});
  results = Update();
  // With nothing to fetch the same stages are still reported, just without progress.
  EXPECT_THAT(Codes(results), ElementsAre(1901, 2102, 2101));
  EXPECT_EQ(Payload(results, 2101), Json({{"path", Cache()}}));
  EXPECT_EQ(host.Logged("没有文件需要解压"), 1);

  // A package with a new MD5 at the same size is fetched again, and everything extracted again.
  ServePackages({{"pack1.zip", "a2"}, {"Data.ZIP", "b1"}});
  results = Inform();
  EXPECT_EQ(Payload(results, 1801)["totalCount"], 1);
  EXPECT_THAT(Codes(Update()), ::testing::Contains(2101));
  EXPECT_EQ(ReadFile(Cache() + "res/pack1.zip.txt"), "a2");
  // Data.ZIP has been requested once in the whole test: it is extracted again from the copy on
  // disk.
  EXPECT_EQ(server.Requests(kFolder + "Data.ZIP").size(), 1);
  EXPECT_THAT(PexaZipHelper::RecordedArchives(),
              ::testing::IsSupersetOf({"Data.ZIP", "pack1.zip"}));
}

TEST_F(GameZipSDKTest, CountsTheExtractionStillToComeWhenNothingIsToFetch) {
  ServeServers({server.Url("/c1")});
  ServePackages({{"pack1.zip", "a1"}});
  Inform();
  Update();
  // The record names other archives only: everything is in place, but must be extracted.
  PexaPrefs::Instance().SetString("decompressed_files", "other.zip");
  const std::vector<Result> results = Inform();
  EXPECT_EQ(Payload(results, 1801)["totalCount"], 0);
  // totalCount covers downloads, while totalSize includes the archive still to be extracted. The
  // two can therefore be 0 and not 0 at the same time.
  EXPECT_EQ(Payload(results, 1801)["totalSize"], FileSize(Cache() + "pack1.zip"));
  EXPECT_THAT(Codes(Update()), ElementsAre(1901, 2102, 2101));
  // The extracted archive is added to the names already recorded and does not replace them.
  EXPECT_EQ(Record(), "other.zip|pack1.zip");
}

TEST_F(GameZipSDKTest, ReportsItsFailuresAndAnswerWithoutServers) {
  EXPECT_EQ(Update(), std::vector{Result(1903, "未获取大小包信息")});

  ServeInfo(Json::object());
  // An answer without hot_update_url is a failure, whereas the empty array below is a valid answer
  // with nothing to do.
  EXPECT_EQ(Inform(), std::vector{Result(1802, "获取资源包信息失败")});

  ServeServers(Json::array());
  EXPECT_EQ(Inform(),
            std::vector{Result(
                1801, ToJsonText({{"path", Cache()}, {"totalSize", 0}, {"totalCount", 0}}))});

  ServeServers({server.Url("/c1")});
  EXPECT_THAT(Codes(Inform()), ElementsAre(1803));  // no list there

  server.On("/info", StandIn::Reply{.body = "", .status = 503});
  EXPECT_THAT(Codes(Inform()), ElementsAre(1802));

  // A package list without one readable line is no list.
  Serve(kFolder + "list.settings", "<html><body>Not Found</body></html>\n");
  ServeServers({server.Url("/c1")});
  // The list did arrive, so this is reported as 1802 with its own message, unlike the 1803 for a
  // list that could not be fetched.
  EXPECT_EQ(Inform(), std::vector{Result(1802, "list.setting 文件错误")});
  // A start after an unreadable list gives a different message from a start without any
  // information.
  EXPECT_EQ(Update(), std::vector{Result(1903, "解析文件异常")});
}

TEST_F(GameZipSDKTest, EachAnswerReplacesTheServers) {
  ServeServers({server.Url("/c1"), server.Url("/c2")});
  EXPECT_THAT(Codes(Inform()), ElementsAre(1803));  // c1 has no list
  ServeServers({server.Url("/c3")});
  Serve("/c3/2.3/5/GameRes/list.settings", "");
  EXPECT_THAT(Codes(Inform()), ElementsAre(1801));
  EXPECT_EQ(server.Requests("/c3/2.3/5/GameRes/list.settings").size(), 1);
  // The count begins again with the new answer. Had the old servers or their index been kept, the
  // request would have gone to c2 instead of c3.
  EXPECT_EQ(GameZipCache::GetInstance().RequestCount(), 1);
  EXPECT_EQ(GameZipCache::GetInstance().GetBaseCdn(), server.Url("/c3"));
}

}  // namespace
}  // namespace Pexa::PexaSpace
