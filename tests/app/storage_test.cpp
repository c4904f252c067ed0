/*
 * Checks that preferences and text files are kept in the data folder, and that absent data gives a
 * fallback and not an exception. File names are relative to that folder. Failures show up only in
 * the host's error log, so the tests compare the log as well as the returned values.
 */
#include "app/storage.h"

#include "base/files.h"
#include "engine/preferences.h"
#include "support/engine_test.h"

namespace Pexa::App {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class StorageTest : public Testing::EngineTest {};

TEST_F(StorageTest, PreferencesKeepAValueOfTheirKindUntilItIsDeleted) {
  EXPECT_EQ(PlayerPrefs::GetInt("volume", 7), 7);
  PlayerPrefs::SetInt("volume", 3);
  PlayerPrefs::SetString("name", "Ann");
  PlayerPrefs::SetFloat("scale", 1.5f);
  EXPECT_EQ(PlayerPrefs::GetInt("volume", 7), 3);
  // A value is read back only as the kind it was stored as; asking for another kind gives the
  // fallback.
  EXPECT_EQ(PlayerPrefs::GetString("volume", "none"), "none");  // an integer is no text
  EXPECT_EQ(PlayerPrefs::GetString("name", ""), "Ann");
  EXPECT_EQ(PlayerPrefs::GetFloat("scale", 0), 1.5f);
  EXPECT_TRUE(PlayerPrefs::HasKey("volume"));

  PlayerPrefs::DeleteKey("volume");
  EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
  EXPECT_EQ(PlayerPrefs::GetInt("volume", 7), 7);
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("name"));
}

TEST_F(StorageTest, PreferencesReachTheEngineStoreOnDisk) {
  PlayerPrefs::SetString("launcher.title", "Sample");
  PlayerPrefs::Save();
  // A second store on the same file has to read from disk, so it proves that Save wrote the value.
  Engine::Preferences reread(DataFolder() / "preferences.json");
  reread.Load();
  EXPECT_EQ(reread.GetString("launcher.title"), "Sample");
}

TEST_F(StorageTest, TextFilesLiveInThePersistentFolder) {
  EXPECT_FALSE(FileUtils::Exists("notes.txt"));
  FileUtils::WriteAllText("notes.txt", "第一行\nsecond");
  EXPECT_TRUE(FileUtils::Exists("notes.txt"));
  EXPECT_EQ(ReadFile(DataFolder() / "notes.txt"), "第一行\nsecond");
  EXPECT_EQ(FileUtils::ReadAllText("notes.txt"), "第一行\nsecond");
  EXPECT_EQ(host.Logged((DataFolder() / "notes.txt").string()), 1);

  // Writing replaces the whole file, with no tail of the longer text left behind.
  FileUtils::WriteAllText("notes.txt", "short");
  EXPECT_EQ(FileUtils::ReadAllText("notes.txt"), "short");
}

TEST_F(StorageTest, FileErrorsAreLoggedAndNeverThrown) {
  const std::string missing = (DataFolder() / "missing.txt").string();
  // An unreadable file reads as empty text; the logged error is what sets it apart from an empty
  // file.
  EXPECT_EQ(FileUtils::ReadAllText("missing.txt"), "");
  EXPECT_THAT(host.Errors(), ElementsAre(HasSubstr("读取文件" + missing + "异常,")));

  // Clears the read error, since ElementsAre below accepts exactly one entry.
  host.ClearConsole();
  FileUtils::WriteAllText("no/such/folder.txt", "x");  // nothing creates folders
  EXPECT_FALSE(FileUtils::Exists("no/such/folder.txt"));
  EXPECT_THAT(host.Errors(),
              ElementsAre(HasSubstr("写入文件" + (DataFolder() / "no/such/folder.txt").string() +
                                    "异常,")));
}

}  // namespace
}  // namespace Pexa::App
