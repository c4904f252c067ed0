/*
 * Builds small zip archives in memory, some deliberately damaged, writes them to a folder and runs
 * the unzip helper on them. The helper's three callbacks append to lists in the fixture, and the
 * tests compare those lists, the extracted files and the stored record of archive names with what
 * is expected. Small archives finish inside the call itself, while a large one needs the test to
 * step the engine until a callback arrives. The lists and the stored record outlive a single run,
 * so a test that unzips repeatedly resets whichever of them it compares.
 */
#include "sdk/update/pexa_zip_helper.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "sdk/foundation/record_store.h"
#include "services/make_zip.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

using Entries = std::vector<std::pair<std::string, std::string>>;

// Writes a 32-bit little-endian number into an archive's bytes.
void PutNumber(std::string& bytes, size_t at, uint32_t value) {
  // The lowest byte goes first: 10 becomes 0A 00 00 00. Bytes are overwritten in place, so the
  // archive keeps its length and its offsets stay valid; four bytes must exist from `at` on.
  for (int shift = 0; shift < 32; shift += 8) bytes[at++] = static_cast<char>(value >> shift);
}

// The archive of one entry with a smaller uncompressed size declared than its data has.
std::string Understated(const std::string& content, uint32_t declared) {
  std::string bytes = StandIn::MakeZip({{"big.txt", content}});
  // A zip states the uncompressed size twice, 22 bytes into the local header and 24 into the
  // central directory entry. Both are changed so that they agree with each other and only the data
  // contradicts them.
  PutNumber(bytes, bytes.find("PK\3\4") + 22, declared);
  PutNumber(bytes, bytes.find("PK\1\2") + 24, declared);
  return bytes;
}

// A stored archive whose entry's data no longer matches its CRC.
std::string WrongCrc() {
  // Stored without compression, so that the text can be found in the archive's bytes and changing
  // one letter leaves the sizes right.
  std::string bytes = StandIn::MakeZip({{"crc.txt", "checked content"}}, false);
  bytes[bytes.find("checked")] = 'C';
  return bytes;
}

class PexaZipHelperTest : public Testing::EngineTest {
 protected:
  std::string Put(const std::string& name, const std::string& bytes) {
    return Testing::PutFile(DataFolder() / "zips" / name, bytes).string();
  }

  std::string Archive(const std::string& name, const Entries& entries, bool compress = true) {
    return Put(name, StandIn::MakeZip(entries, compress));
  }

  // Only appends to the three lists. The callbacks hold `this`, as they may run in a later step,
  // after this call has returned.
  void UnZip(std::vector<std::string> paths, bool unzipToTopDir = false) {
    PexaZipHelper::Instance().UnZipFiles(
        std::move(paths), unzipToTopDir,
        [this](int64_t size, int64_t total) { progress.emplace_back(size, total); },
        [this](const std::string& path) { completed.push_back(path); },
        [this](const std::string& message) { failures.push_back(message); });
  }

  static std::string Record() {
    return PexaPrefs::Instance()
        .GetString(PexaZipHelper::DECOMPRESSED_FILES_TAG, "")
        .value_or("(null)");
  }

  fs::path Zips() const { return DataFolder() / "zips"; }

  std::vector<std::pair<int64_t, int64_t>> progress;
  std::vector<std::string> completed;
  std::vector<std::string> failures;
};

TEST_F(PexaZipHelperTest, ExtractsBesideTheArchiveOrIntoItsOwnFolderAndRecordsIt) {
  for (const bool topDir : {false, true}) {
    SCOPED_TRACE(topDir);
    completed.clear();
    // Without this the second pass would find a.zip already recorded and prove nothing about the
    // append.
    PexaPrefs::Instance().DeleteKey(PexaZipHelper::DECOMPRESSED_FILES_TAG);
    const std::string path = Archive("a.zip", {{"d/", ""}, {"x/y.txt", "0123456789"}});
    UnZip({path}, topDir);

    const fs::path folder = topDir ? Zips() / "a" : Zips();
    ASSERT_THAT(completed, ElementsAre(folder.string() + "/"));
    EXPECT_EQ(ReadFile(folder / "x" / "y.txt"), "0123456789");
    EXPECT_TRUE(fs::is_directory(folder / "d"));
    EXPECT_THAT(progress, IsEmpty());
    EXPECT_EQ(Record(), "|a.zip");
  }
  EXPECT_THAT(failures, IsEmpty());
}

TEST_F(PexaZipHelperTest, AppendsToTheRecordOnlyNamesItLacks) {
  const std::string path = Archive("a.zip", {{"f", "x"}});
  // The separator goes in even after an empty record, is not doubled after "m|", and a name
  // already present leaves the record untouched.
  for (const auto& [before, after] :
       std::vector<std::pair<std::string, std::string>>{{"", "|a.zip"},
                                                        {"m|", "m|a.zip"},
                                                        {"m", "m|a.zip"},
                                                        {"b.zip|a.zip|c", "b.zip|a.zip|c"}}) {
    PexaPrefs::Instance().SetString(PexaZipHelper::DECOMPRESSED_FILES_TAG, before);
    UnZip({path});
    EXPECT_EQ(Record(), after) << before;
  }
  EXPECT_THAT(PexaZipHelper::GetDecompressedFiles(""), IsEmpty());
  EXPECT_THAT(PexaZipHelper::GetDecompressedFiles("m|a.zip"), ElementsAre("m", "a.zip"));
}

TEST_F(PexaZipHelperTest, AnEmptyListCompletesAtOnce) {
  UnZip({});
  EXPECT_THAT(completed, ElementsAre(""));
}

TEST_F(PexaZipHelperTest, YieldsAFrameAfterEveryStepAndReportsGrowingShares) {
  const std::string content(1'000'000, 'z');
  const std::string first = Archive("first.zip", {{"small.txt", "tiny"}});
  const std::string big = Archive("big.zip", {{"big.bin", content}}, false);
  UnZip({first, big});
  // The call has finished and recorded the first archive, but big.zip still needs further steps.
  EXPECT_THAT(completed, IsEmpty());
  EXPECT_EQ(Record(), "|first.zip");

  int frames = 0;
  // The limit of 10 ends the loop if completion never comes.
  while (completed.empty() && frames < 10) {
    Step();
    ++frames;
  }
  EXPECT_EQ(frames, 3);
  ASSERT_THAT(completed, ElementsAre(fs::absolute(Zips()).string() + "/"));
  // The total spans both archives, 1,000,000 + 4 bytes. Reports come every 262,144 bytes of
  // big.bin; the last 213,568 bring the completion instead of a fourth report.
  EXPECT_THAT(progress, ElementsAre(Pair(262'144, 1'000'004), Pair(524'288, 1'000'004),
                                    Pair(786'432, 1'000'004)));
  EXPECT_EQ(ReadFile(Zips() / "big.bin"), content);
  EXPECT_EQ(Record(), "|first.zip|big.zip");
}

TEST_F(PexaZipHelperTest, EveryFaultEndsTheRunWithOneFailureAndLeavesTheArchiveUnrecorded) {
  const std::string big(100'000, 'b');
  struct Case {
    std::string name;
    std::string bytes;
    std::optional<fs::path> in_the_way;  // a folder where a file must go
  };
  const std::vector<Case> cases = {
      {"corrupt.zip", "PK\3\4 not really an archive at all"},
      {"crc.zip", WrongCrc()},
      {"understated.zip", Understated(big, 10)},
      {"escape.zip", StandIn::MakeZip({{"ok.txt", "fine"}, {"../z.txt", "outside"}})},
      {"absolute.zip", StandIn::MakeZip({{"/abs.txt", "outside"}})},
      {"blocked.zip", StandIn::MakeZip({{"taken", "data"}}), Zips() / "taken" / "keep"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    failures.clear();
    // A known starting value shows up any name appended by the failed run.
    PexaPrefs::Instance().SetString(PexaZipHelper::DECOMPRESSED_FILES_TAG, "m");
    // Putting a file inside "taken" makes that path a folder, so the entry of the same name cannot
    // be written as a file.
    if (test.in_the_way) Testing::PutFile(*test.in_the_way, "");
    const std::string after = Archive("after.zip", {{"after.txt", "never"}});
    UnZip({Put(test.name, test.bytes), after});
    StepUntil([&] { return !failures.empty(); });
    // Further steps give a second failure, or work on after.zip, the chance to appear.
    Step(3);
    EXPECT_THAT(failures, ElementsAre("解压文件出错！"));
    // Not cleared between cases, so this covers the earlier ones too.
    EXPECT_THAT(completed, IsEmpty());
    EXPECT_EQ(Record(), "m");
    EXPECT_FALSE(FileExists(Zips() / "after.txt"));
  }
  // From the zips folder, "../z.txt" would land here.
  EXPECT_FALSE(FileExists(DataFolder() / "z.txt"));
  // The oversized entry was stopped before any of its data was written.
  EXPECT_EQ(FileSize(Zips() / "big.txt"), 0);
}

TEST_F(PexaZipHelperTest, AMissingArchiveFails) {
  UnZip({(Zips() / "missing.zip").string()});
  // No step is needed: the failure arrives before the call returns.
  EXPECT_THAT(failures, ElementsAre("解压文件出错！"));
}

}  // namespace
}  // namespace Pexa::PexaSpace
