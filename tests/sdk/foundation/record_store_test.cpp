#include "sdk/foundation/record_store.h"

#include <string>
#include <vector>

#include "sdk/foundation/sqlite_database.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;

class RecordStoreTest : public Testing::EngineTest {
 protected:
  fs::path DatabaseFile() const { return DataFolder() / "PexaGameDB" / "pexaDB.db"; }

  // The engine ends, which closes the stores, and a new one starts on the same folder.
  void Restart() {
    runtime.reset();
    runtime.emplace(host);
  }

  // Lines "name type pk" of a table's columns, read through a connection of its own.
  std::vector<std::string> Columns(std::string_view table) {
    SqliteDatabase file(DatabaseFile());
    std::vector<std::string> columns;
    file.Run("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid", {table},
             [&](const SqlRow& row) {
               columns.push_back(*row.Text(0) + " " + *row.Text(1) + " " +
                                 std::to_string(row.Integer(2)));
             });
    return columns;
  }

  int64_t RowsSeenFromOutside(std::string_view table) {
    SqliteDatabase file(DatabaseFile());
    int64_t count = 0;
    file.Run(fmt::format("SELECT count(*) FROM \"{}\"", table), {},
             [&](const SqlRow& row) { count = row.Integer(0); });
    return count;
  }
};

TEST_F(RecordStoreTest, FirstUseCreatesTheFolderTheFileAndTheTables) {
  ASSERT_FALSE(fs::exists(DataFolder() / "PexaGameDB"));
  EXPECT_EQ(PexaDBBase::GetCacheDir(), DataFolder().string() + "/PexaGameDB/");
  PexaPrefs::Instance();
  PexaHotUpdateDBUtl::Instance();
  PexaGameDownloadDB::Instance();
  EXPECT_TRUE(FileExists(DatabaseFile()));
  EXPECT_EQ(host.Logged("PexaPrefs table success"), 1);
  EXPECT_EQ(host.Logged("PexaHotUpdate table success"), 1);
  EXPECT_EQ(host.Logged("PexaGameDownloadDB table success"), 1);

  EXPECT_THAT(Columns("PexaPrefsBean"), ElementsAre("key varchar 1", "value varchar 0"));
  EXPECT_THAT(Columns("PexaHotUpdateBean"),
              ElementsAre("name varchar 1", "md5 varchar 0", "size bigint 0", "extra varchar 0"));
  EXPECT_THAT(Columns("PexaGameDownloadBean"),
              ElementsAre("name varchar 0", "md5 varchar 0", "size bigint 0", "inputDir varchar 0",
                          "extra varchar 0"));
  SqliteDatabase file(DatabaseFile());
  std::vector<std::string> index;
  file.Run("SELECT name FROM pragma_index_info('NameInputIndex')", {},
           [&](const SqlRow& row) { index.push_back(*row.Text(0)); });
  EXPECT_THAT(index, ElementsAre("name", "inputDir"));
  std::string journal;
  file.Run("PRAGMA journal_mode", {}, [&](const SqlRow& row) { journal = *row.Text(0); });
  EXPECT_EQ(journal, "wal");
}

TEST_F(RecordStoreTest, RecordsOutliveTheEngineAndOlderTablesGainTheirMissingColumns) {
  CreateFolder(DatabaseFile().parent_path());
  {
    SqliteDatabase older(DatabaseFile());
    older.Execute(R"(CREATE TABLE "PexaHotUpdateBean" ("name" varchar PRIMARY KEY, "md5" varchar);
                     INSERT INTO "PexaHotUpdateBean" VALUES ('a.lua', 'old'))");
  }
  PexaHotUpdateDBUtl::Instance().Insert("b.lua", "new", 7, "");
  PexaPrefs::Instance().SetString("pexa-local-hot-version", "12");
  Restart();

  EXPECT_THAT(PexaHotUpdateDBUtl::Instance().QueryAll(),
              ElementsAre(std::pair{"a.lua", PexaHotUpdateBean("a.lua", "old", 0, "")},
                          std::pair{"b.lua", PexaHotUpdateBean("b.lua", "new", 7, "")}));
  EXPECT_THAT(PexaPrefs::Instance().GetString("pexa-local-hot-version", ""),
              Optional(std::string("12")));
}

TEST_F(RecordStoreTest, PreferencesKeepOneTextPerKey) {
  PexaPrefs& prefs = PexaPrefs::Instance();
  prefs.SetString("DefaultPhone", "13800138000");
  prefs.SetString("DefaultPhone", "13900139000");
  EXPECT_EQ(RowsSeenFromOutside("PexaPrefsBean"), 1);
  EXPECT_THAT(prefs.GetString("DefaultPhone", "none"), Optional(std::string("13900139000")));
  EXPECT_THAT(prefs.GetString("missing", "none"), Optional(std::string("none")));
  EXPECT_EQ(prefs.Query("DefaultPhone")->ToString(),
            "[PexaPrefsBean: key=DefaultPhone,  value=13900139000]");

  prefs.SetString("auto_login_token", std::nullopt);
  EXPECT_TRUE(prefs.HasKey("auto_login_token"));
  EXPECT_EQ(prefs.GetString("auto_login_token", "none"), std::nullopt);

  prefs.DeleteKey("DefaultPhone");
  EXPECT_FALSE(prefs.HasKey("DefaultPhone"));
  EXPECT_TRUE(prefs.HasKey("auto_login_token"));
  prefs.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("auto_login_token"));
}

TEST_F(RecordStoreTest, NumbersAreStoredAsTextAndBadTextGivesTheDefault) {
  PexaPrefs& prefs = PexaPrefs::Instance();
  prefs.SetInt("int", -2147483647 - 1);
  prefs.SetFloat("float", 0.1F);
  prefs.SetFloat("huge", 3.4e38F);
  EXPECT_THAT(prefs.GetString("int", ""), Optional(std::string("-2147483648")));
  EXPECT_THAT(prefs.GetString("float", ""), Optional(std::string("0.1")));
  EXPECT_EQ(prefs.GetInt("int", 5), -2147483647 - 1);
  EXPECT_EQ(prefs.GetFloat("float", 5), 0.1F);
  EXPECT_EQ(prefs.GetFloat("huge", 5), 3.4e38F);

  struct Case {
    std::optional<std::string_view> stored;
    int32_t as_int;
    float as_float;
  };
  for (const Case& test :
       {Case{"abc", 9, 9}, Case{"", 9, 9}, Case{std::nullopt, 9, 9},
        Case{"2147483648", 9, 2147483648.0F}, Case{" 42 ", 42, 42}, Case{"1.5", 9, 1.5F}}) {
    prefs.SetString("value", test.stored);
    EXPECT_EQ(prefs.GetInt("value", 9), test.as_int) << test.stored.value_or("null");
    EXPECT_EQ(prefs.GetFloat("value", 9), test.as_float) << test.stored.value_or("null");
  }
  EXPECT_EQ(prefs.GetInt("missing", 3), 3);
}

TEST_F(RecordStoreTest, HotUpdateRecordsOnePerName) {
  PexaHotUpdateDBUtl& records = PexaHotUpdateDBUtl::Instance();
  EXPECT_THAT(records.QueryAll(), IsEmpty());
  EXPECT_EQ(records.Query("a"), std::nullopt);
  records.Insert("a", "11", 1, "");
  records.Insert("b", "22", 2, "x");
  records.Insert("a", "33", 3, "");
  EXPECT_THAT(records.Query("a"), Optional(PexaHotUpdateBean("a", "33", 3, "")));
  EXPECT_EQ(records.Query("b")->ToString(), "[DBBean: Name=b,  Md5=22,Size=2,Extra=x]");
  EXPECT_THAT(records.QueryAllOnlyName(), ElementsAre("a", "b"));
  records.Delete("a");
  EXPECT_FALSE(records.HasName("a"));
  EXPECT_TRUE(records.HasName("b"));
  records.DeleteAll();
  EXPECT_THAT(records.QueryAllOnlyName(), IsEmpty());
}

TEST_F(RecordStoreTest, GameDownloadRecordsOnePerNameAndDirectory) {
  PexaGameDownloadDB& records = PexaGameDownloadDB::Instance();
  records.Insert("a.png", "11", 1, "maps", "");
  records.Insert("a.png", "22", 2, "maps", "e");
  records.Insert("a.png", "33", 3, "sounds", "");
  EXPECT_THAT(records.QueryAll(),
              ElementsAre(PexaGameDownloadBean("a.png", "22", 2, "maps", "e"),
                          PexaGameDownloadBean("a.png", "33", 3, "sounds", "")));
  EXPECT_EQ(records.Query("a.png", "maps")->ToString(),
            "[DBBean: Name=a.png,  Md5=22,Size=2,InputDir=maps,Extra=e]");
  EXPECT_FALSE(records.Has("a.png", "Maps"));
  EXPECT_FALSE(records.Has("maps", "a.png"));
}

TEST_F(RecordStoreTest, NamesHoldingSqlDeleteOnlyTheirOwnRows) {
  PexaGameDownloadDB& records = PexaGameDownloadDB::Instance();
  const std::vector<std::string> names = {"x' OR '1'='1", "x\" OR \"1\"=\"1", "x", "x%", "x_"};
  for (const std::string& name : names) {
    records.Insert(name, "m", 1, name, "");
    records.Insert(name, "m", 1, "other", "");
  }
  records.Delete("x' OR '1'='1", "x' OR '1'='1");
  records.DeleteAllInDir("x\" OR \"1\"=\"1");
  records.DeleteAllInDir("x%");
  EXPECT_FALSE(records.Has(names[0], names[0]));
  EXPECT_FALSE(records.Has(names[1], names[1]));
  EXPECT_FALSE(records.Has("x%", "x%"));
  EXPECT_TRUE(records.Has("x", "x"));
  EXPECT_TRUE(records.Has("x_", "x_"));
  for (const std::string& name : names) EXPECT_TRUE(records.Has(name, "other")) << name;
  records.DeleteAll();
  EXPECT_THAT(records.QueryAll(), IsEmpty());
}

TEST_F(RecordStoreTest, ABatchCommitsItsWritesOnceWhenTheOutermostOneEnds) {
  PexaGameDownloadDB::Instance();
  PexaPrefs::Instance();
  {
    const RecordBatch batch;
    PexaHotUpdateDBUtl::Instance().Insert("a", "1", 1, "");
    {
      const RecordBatch inner;
      PexaGameDownloadDB::Instance().Insert("b", "2", 2, "dir", "");
      PexaPrefs::Instance().SetString("k", "v");
    }
    EXPECT_EQ(RowsSeenFromOutside("PexaHotUpdateBean"), 0);
    EXPECT_EQ(RowsSeenFromOutside("PexaGameDownloadBean"), 0);
    EXPECT_TRUE(PexaHotUpdateDBUtl::Instance().HasName("a"));
  }
  EXPECT_EQ(RowsSeenFromOutside("PexaHotUpdateBean"), 1);
  EXPECT_EQ(RowsSeenFromOutside("PexaGameDownloadBean"), 1);
  EXPECT_EQ(RowsSeenFromOutside("PexaPrefsBean"), 1);

  PexaPrefs::Instance().SetString("k", "w");
  EXPECT_EQ(RowsSeenFromOutside("PexaPrefsBean"), 1);
}

TEST_F(RecordStoreTest, TheLogIsCopiedIntoTheFileOffTheMainThread) {
  PexaHotUpdateDBUtl& records = PexaHotUpdateDBUtl::Instance();
  const int64_t size = FileSize(DatabaseFile()).value_or(0);
  const std::string extra(4000, 'x');
  for (int batch = 0; batch < 150; ++batch) {
    const RecordBatch records_of_a_poll;
    for (int i = 0; i < 10; ++i) records.Insert(fmt::format("f{}-{}", batch, i), "m", 1, extra);
  }
  WaitUntil([&] { return FileSize(DatabaseFile()).value_or(0) > size + 1'000'000; });
  EXPECT_EQ(records.QueryAllOnlyName().size(), 1500u);
}

TEST_F(RecordStoreTest, AStoreThatCannotBeMadeIsTriedAgainOnTheNextUse) {
  Testing::PutFile(DataFolder() / "PexaGameDB", "a file where the folder belongs");
  EXPECT_THROW(PexaPrefs::Instance(), IoError);
  RemoveFile(DataFolder() / "PexaGameDB");
  PexaPrefs::Instance().SetInt("k", 1);
  EXPECT_EQ(PexaPrefs::Instance().GetInt("k", 0), 1);

  // Rows that the unique index would refuse.
  SqliteDatabase(DatabaseFile())
      .Execute(R"(CREATE TABLE "PexaGameDownloadBean" ("name" varchar, "inputDir" varchar);
                  INSERT INTO "PexaGameDownloadBean" VALUES ('a', 'd'), ('a', 'd'))");
  EXPECT_THROW(PexaGameDownloadDB::Instance(), IoError);
  SqliteDatabase(DatabaseFile()).Execute(R"(DELETE FROM "PexaGameDownloadBean" WHERE rowid = 1)");
  EXPECT_TRUE(PexaGameDownloadDB::Instance().Has("a", "d"));
}

}  // namespace
}  // namespace Pexa::PexaSpace
