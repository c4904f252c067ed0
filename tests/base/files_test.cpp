#include "base/files.h"

#include <gmock/gmock.h>

#include "base/error.h"
#include "base/zip_archive.h"
#include "services/make_zip.h"
#include "support/temporary_folder.h"

namespace Pexa {
namespace {

using namespace std::literals;
using StandIn::MakeZip;

TEST(Files, JoinInsideRefusesNamesThatLeaveTheFolder) {
  EXPECT_EQ(JoinInside("/data", "a\\b/../c..txt"), "/data/a/c..txt");
  for (const std::string_view name :
       {""sv, "."sv, "a/.."sv, ".."sv, "../data/x"sv, "a/../../x"sv, "..\\x"sv, "/x"sv, "a\0b"sv}) {
    EXPECT_EQ(JoinInside("/data", name), std::nullopt) << name;
  }
}

TEST(Files, AtomicWriteReplacesOrLeavesNothingBehind) {
  const Testing::TemporaryFolder folder;
  const std::string large(200'000, 'x');
  WriteFileAtomically(folder.Path() / "file", "old");
  WriteFileAtomically(folder.Path() / "file", large);
  EXPECT_EQ(ReadFile(folder.Path() / "file"), large);

  CreateFolder(folder.Path() / "taken");
  EXPECT_THROW(WriteFileAtomically(folder.Path() / "taken", "x"), IoError);
  EXPECT_THROW(ReadFile(folder.Path() / "taken"), IoError);
  EXPECT_EQ(std::ranges::distance(fs::directory_iterator(folder.Path())), 2);
}

TEST(ZipArchive, ReadsFromAFileAndFromMemory) {
  const Testing::TemporaryFolder folder;
  const std::string large(100'000, 'z');
  const std::string zip = MakeZip({{"目录/a.txt", large}, {"empty", ""}});
  for (const ZipArchive& archive :
       {ZipArchive::FromMemory(zip),
        ZipArchive::FromFile(Testing::PutFile(folder.Path() / "a.zip", zip))}) {
    ASSERT_EQ(archive.Entries().size(), 2);
    EXPECT_EQ(archive.ReadAll(*archive.Find("目录/a.txt")), large);
    EXPECT_EQ(archive.ReadAll(archive.Entries()[1]), "");
    EXPECT_EQ(archive.Find("a.txt"), nullptr);
  }
}

TEST(ZipArchive, RefusesDamage) {
  const auto read_first = [](const std::string& zip) {
    const ZipArchive archive = ZipArchive::FromMemory(zip);
    return archive.ReadAll(archive.Entries().at(0));
  };
  std::string wrong_crc = MakeZip({{"a", "content"}}, /*compress=*/false);
  wrong_crc[wrong_crc.find("content")] = 'C';
  std::string outgrown = MakeZip({{"a", std::string(200, 'x')}});
  outgrown[outgrown.find("PK\1\2") + 24] = 10;  // the size in the central directory

  for (const std::string& zip : {""s, "no zip"s, wrong_crc.substr(0, 50), wrong_crc, outgrown}) {
    EXPECT_THROW(read_first(zip), FormatError);
  }
}

}  // namespace
}  // namespace Pexa
