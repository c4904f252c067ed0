#include "base/text.h"
#include "sdk/ui/analytics_client.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

class AnalyticsFileTest : public Testing::EngineTest {
 protected:
  // The lines written to their end; the writer may be amid the next. None while the file is not
  // there: not yet made, or just turned into the older file, which the writer may do at any time.
  static std::vector<Json> Lines(const fs::path& file) {
    std::vector<Json> lines;
    std::string text;
    try {
      text = ReadFile(file);
    } catch (const IoError&) {
      return lines;
    }
    std::vector<std::string_view> pieces = Split(text, '\n');
    pieces.pop_back();
    for (const std::string_view line : pieces) lines.push_back(ParseJson(line));
    return lines;
  }

  // Waits for the writing thread.
  void WaitForLines(size_t count) {
    WaitUntil([&] { return Lines(AnalyticsFile::EventFile()).size() >= count; });
  }
};

TEST_F(AnalyticsFileTest, EventsBecomeLinesWithTheSuperPropertiesAndTheAccount) {
  AnalyticsFile client;
  client.Track("before", Json{{"a", 1}});
  client.SetSuperProperties(Json{{"server", "s1"}, {"a", 0}});
  client.Login("role-1");
  client.Track("after", Json{{"a", 2}});
  client.UserSet(Json{{"vip", 3}});
  client.Flush();
  WaitForLines(3);
  const std::vector<Json> lines = Lines(AnalyticsFile::EventFile());
  ASSERT_THAT(lines, SizeIs(3));
  EXPECT_EQ(lines[0]["type"], "track");
  EXPECT_EQ(lines[0]["event"], "before");
  EXPECT_EQ(lines[0]["properties"], (Json{{"a", 1}}));
  EXPECT_EQ(lines[0]["account_id"], "");
  EXPECT_EQ(lines[0]["distinct_id"], "test-device");
  EXPECT_EQ(lines[1]["properties"], (Json{{"server", "s1"}, {"a", 2}}));
  EXPECT_EQ(lines[1]["account_id"], "role-1");
  EXPECT_EQ(lines[2]["type"], "user_set");
  EXPECT_EQ(lines[2]["properties"], (Json{{"vip", 3}}));
  EXPECT_TRUE(lines[2]["time"].is_number_integer());
  EXPECT_EQ(client.GetDeviceId(), "test-device");
}

TEST_F(AnalyticsFileTest, TheFileStaysWithinItsBoundAndKeepsOneOlderFile) {
  AnalyticsFile client(1000);
  for (int i = 0; i < 30; ++i) client.Track("tick", Json{{"i", i}});
  fs::path older = AnalyticsFile::EventFile();
  older.replace_extension(".1.jsonl");
  WaitUntil([&] {
    const std::vector<Json> lines = Lines(AnalyticsFile::EventFile());
    return !lines.empty() && lines.back()["properties"]["i"] == 29;
  });
  EXPECT_LE(*FileSize(AnalyticsFile::EventFile()), 1000);
  EXPECT_LE(*FileSize(older), 1000);
  const std::vector<Json> recent = Lines(older);
  ASSERT_FALSE(recent.empty());
  // The older file ends where the current one begins.
  EXPECT_EQ(recent.back()["properties"]["i"].get<int>() + 1,
            Lines(AnalyticsFile::EventFile()).front()["properties"]["i"].get<int>());
}

TEST_F(AnalyticsFileTest, TheWriterEndsWithTheRuntimeAndStartsWithTheNext) {
  AnalyticsFile client;
  client.Track("first", Json::object());
  runtime.reset();
  // The queue was written before the thread ended.
  EXPECT_THAT(Lines(host.info.persistent_data_folder / "PexaAnalytics" / "events.jsonl"),
              SizeIs(1));
  runtime.emplace(host);
  client.Track("second", Json::object());
  WaitForLines(2);
}

}  // namespace
}  // namespace Pexa::PexaSpace
