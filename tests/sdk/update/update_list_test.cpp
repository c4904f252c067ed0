/*
 * Checks how update lists are read, mostly on literal text and without a server. A list's text is
 * parsed into entries by a layout, repeated names are reduced to one entry, and the entries become
 * download beans with a URL and a local path. Version parsing and the rotation of servers are
 * checked beside them. No test here runs a frame; the fixture supplies the data folder and the
 * console in which skipped lines are counted.
 */
#include "sdk/update/update_list.h"

#include "base/error.h"
#include "sdk/update/game_patch_sdk2.h"
#include "sdk/update/update_info.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

class UpdateListTest : public Testing::EngineTest {};

TEST_F(UpdateListTest, ReadsEachLayoutAndSkipsBadLines) {
  // The mark at the start, the CRLF and the blank line pass silently. "x|cd|three" is a field
  // short and "twelve" is no number, which makes the two logged lines. " 7 " reads as 7, and the
  // field after it is ignored.
  const std::string tagged =
      "\xEF\xBB\xBFx|AB|ui/a.png|12\r\n\nx|cd|three\nx|ef|b.txt|twelve\nx|01|c.txt| 7 |extra\n";
  const std::vector<ListEntry> entries = ParseList(tagged, kTaggedMd5NameSize, "bad line");
  ASSERT_THAT(entries,
              ElementsAre(Field(&ListEntry::name, "ui/a.png"), Field(&ListEntry::name, "c.txt")));
  EXPECT_EQ(entries[0].md5, "AB");
  EXPECT_EQ(entries[0].size, 12);
  EXPECT_EQ(entries[1].size, 7);
  EXPECT_EQ(host.Logged("bad line"), 2);

  EXPECT_THAT(ParseList("m|a|1\nm|b\nm|c|x\n", kMd5NameSize),
              ElementsAre(Field(&ListEntry::name, "a")));
}

TEST_F(UpdateListTest, AListWithLinesButNoneReadableIsNoEmptyList) {
  for (const std::string empty : {"", "\n", "\r\n\r\n", "\xEF\xBB\xBF"}) {
    EXPECT_THAT(ParseList(empty, kMd5NameSize), ::testing::IsEmpty());
  }
  struct Case {
    std::string text;
    const ListLayout& layout;
  };
  // A list read with the wrong layout must throw, or it would pass for an empty update. Without
  // the tag, "x|m|a.txt|5" has "a.txt" where the size belongs; with it, "m|a.txt|5" is one field
  // short.
  for (const Case& test :
       {Case{"<html>\n<body>Not Found</body>\n", kMd5NameSize}, Case{"x|m|a.txt|5\n", kMd5NameSize},
        Case{"m|a.txt|5\n", kTaggedMd5NameSize},
        Case{"x|m|a.txt|5k\nx|m|b.txt|\n", kTaggedMd5NameSize}}) {
    SCOPED_TRACE(test.text);
    EXPECT_THROW(ParseList(test.text, test.layout), UnreadableList);
  }
}

TEST_F(UpdateListTest, EachPartOfAListedNameIsEscapedOnce) {
  // Names are taken as raw text, so a percent sign is itself escaped and "lit%20" becomes
  // "lit%2520". A backslash separates folders like a slash, and "ü" is escaped as its two UTF-8
  // bytes.
  const std::pair<std::string, std::string> cases[] = {
      {"a.txt", "/a.txt"},
      {"ui/a b.png", "/ui/a%20b.png"},
      {"x#1?v=2.txt", "/x%231%3fv%3d2.txt"},
      {"lit%20.txt", "/lit%2520.txt"},
      {"dir\\ü+.txt", "/dir/%c3%bc%2b.txt"},
      {"a~(b)-c_d.e", "/a~(b)-c_d.e"},
  };
  for (const auto& [name, path] : cases) {
    EXPECT_EQ(ListedNameUrl("http://cdn/v1", name), "http://cdn/v1" + path) << name;
  }
}

TEST_F(UpdateListTest, TheLastLineOfANameWinsAtThePlaceOfTheFirst) {
  const std::vector<ListEntry> entries =
      LastOfEachName(ParseList("1|a|1\n2|b|2\n3|a|3\n", kMd5NameSize));
  ASSERT_THAT(entries, ElementsAre(Field(&ListEntry::name, "a"), Field(&ListEntry::name, "b")));
  EXPECT_EQ(entries[0].md5, "3");
}

TEST_F(UpdateListTest, TheSecondGenerationReadsAListByNameOrInFileOrder) {
  const std::string path = (DataFolder() / "listsetting").string();
  Testing::PutFile(path, "1|a|1\n2|b|2\n3|a|3\n");
  const auto names = [](const std::vector<DownloadBean>& beans) {
    std::vector<std::string> listed;
    for (const DownloadBean& bean : beans) listed.push_back(bean.name + "=" + bean.md5);
    return listed;
  };
  // Reading by name leaves one bean for "a", with the md5 of its last line; reading in file order
  // keeps both.
  EXPECT_THAT(names(GamePatchUtils2::ParseListSettingToDic(path, false, false)),
              ElementsAre("a=3", "b=2"));
  const std::vector<DownloadBean> inOrder = GamePatchUtils2::ParseListSetting(path, false, true);
  EXPECT_THAT(names(inOrder), ElementsAre("a=1", "b=2", "a=3"));
  EXPECT_EQ(inOrder[0].localPath, GamePatchUtils2::GetCacheDir() + "a");
  EXPECT_EQ(inOrder[0].url, "");
}

TEST_F(UpdateListTest, ANameThatLeavesTheFolderGivesNoBean) {
  // "a/../../x" starts inside the folder but climbs one level above it, so looking at the first
  // part alone is not enough.
  for (const std::string name : {"../x", "/etc/x", "a/../../x", ""}) {
    EXPECT_FALSE(ToBean({"m", name, 1}, "u", "/data/cache")) << name;
  }
  const std::optional<DownloadBean> bean = ToBean({"m", "a\\b.txt", 4}, "u", "/data/cache");
  ASSERT_TRUE(bean);
  EXPECT_EQ(bean->localPath, "/data/cache/a/b.txt");
  EXPECT_EQ(bean->retryCount, 3);
  // A list whose every name leaves the folder names no file.
  const std::vector<ListEntry> leaving = {{"m", "../x", 1}, {"m", "/etc/x", 1}};
  EXPECT_THROW(ToBeans(leaving, nullptr, "/data/cache"), UnreadableList);
  std::vector<ListEntry> mixed = leaving;
  mixed.push_back({"m", "ok.txt", 1});
  // One usable name is enough: the two that leave the folder are dropped without an error.
  const std::vector<DownloadBean> beans =
      ToBeans(mixed, [](std::string_view name) { return "u/" + std::string(name); }, "/data/cache");
  ASSERT_EQ(beans.size(), 1U);
  EXPECT_EQ(beans[0].url, "u/ok.txt");
  EXPECT_THAT(ToBeans({}, nullptr, "/data/cache"), ::testing::IsEmpty());
}

TEST_F(UpdateListTest, VersionsCompareByComponentsWithMissingOnesLowest) {
  // A missing component ranks below a zero. Components compare as numbers, which puts 9 before 10.
  EXPECT_LT(ParseVersion("1.2"), ParseVersion("1.2.0"));
  EXPECT_LT(ParseVersion("1.9"), ParseVersion("1.10"));
  EXPECT_LT(ParseVersion("1.9.5"), ParseVersion("1.10.0"));
  EXPECT_EQ(ParseVersion("1.2.3.4"), (Version{1, 2, 3, 4}));
  // Two to four components are accepted, with digits only; even a trailing space is refused.
  for (const std::string bad : {"1", "1.2.3.4.5", "1.x", "1..2", "-1.2", "", "1.2 "}) {
    EXPECT_THROW(ParseVersion(bad), FormatError) << bad;
  }
}

TEST_F(UpdateListTest, TheServersRotateWithEveryAcceptedSelection) {
  CdnRotation rotation;
  EXPECT_FALSE(rotation.IsInit());
  EXPECT_EQ(rotation.GetBaseCdn(), "");
  EXPECT_FALSE(rotation.Init(Json::array(), "7"));
  EXPECT_FALSE(rotation.GetHotVer());

  // The empty entry is dropped and "c1/" loses its slash, which leaves two servers, so the third
  // request is back at the first.
  const Json cdns = {"c1/", "", "c2"};
  std::vector<std::string> used;
  for (int request = 0; request < 3; ++request) {
    ASSERT_TRUE(rotation.Init(cdns, "7"));
    used.push_back(rotation.GetBaseCdn());
  }
  EXPECT_THAT(used, ElementsAre("c1", "c2", "c1"));
  EXPECT_EQ(rotation.GetCDNCount(), 2);

  // A refused selection empties the servers but keeps the version and the count.
  EXPECT_FALSE(rotation.Init(Json(), "8"));
  EXPECT_FALSE(rotation.IsInit());
  EXPECT_EQ(rotation.GetHotVer(), "7");
  // Three accepted selections leave the count at 2, since the first one stands at 0.
  EXPECT_EQ(rotation.RequestCount(), 2);
  EXPECT_EQ(rotation.GetCurrCDN(), 0);
}

}  // namespace
}  // namespace Pexa::PexaSpace
