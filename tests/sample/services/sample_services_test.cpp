// Runs pexa-sample-services as the sample does, from a shell that waits for the launch settings
// and then ends.
#include <cstdio>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <fmt/std.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files.h"
#include "base/json.h"
#include "support/temporary_folder.h"

namespace Pexa::Testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Starts the services under a shell that ends once they have written the launch settings, and
// gives what they printed. Reading ends when the services close their output, that is when they
// have ended; so this returns only once the services have stopped with their parent.
std::string RunUnderAParentThatEnds(const fs::path& out) {
  RemoveFile(out / "launch.json");
  const std::string command =
      fmt::format("sh -c '{} --out {} & while [ ! -f {} ]; do sleep 0.05; done'",
                  PEXA_SAMPLE_SERVICES, out, out / "launch.json");
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string printed;
  char buffer[256];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
    printed.append(buffer, got);
  }
  return printed;
}

TEST(SampleServicesTest, WriteTheLaunchSettingsKeepTheirKeysAndStopWithTheirParent) {
  const TemporaryFolder folder;
  const std::string printed = RunUnderAParentThatEnds(folder.Path());
  EXPECT_THAT(printed, HasSubstr("Demo account: 13800138000 / sample123"));

  const Json landscape = ParseJson(ReadFile(folder.Path() / "launch.json"));
  const Json portrait = ParseJson(ReadFile(folder.Path() / "launch-portrait.json"));
  EXPECT_EQ(landscape["SDKConfig"]["isLandscape"], true);
  EXPECT_EQ(portrait["SDKConfig"]["isLandscape"], false);
  EXPECT_THAT(landscape["SDKConfig"]["domain"].get<std::string>(), StartsWith("http://127.0.0.1:"));
  EXPECT_THAT(landscape["settings"]["accountUrl"].get<std::string>(),
              StartsWith("http://127.0.0.1:"));
  const Json& keys = landscape["settings"];
  EXPECT_EQ(keys["storageKey"].get<std::string>().size(), 8U);
  EXPECT_FALSE(keys["realNameSecret"].get<std::string>().empty());

  // A second run keeps the keys, so that what the game remembered stays readable.
  RunUnderAParentThatEnds(folder.Path());
  const Json again = ParseJson(ReadFile(folder.Path() / "launch.json"))["settings"];
  EXPECT_EQ(again["storageKey"], keys["storageKey"]);
  EXPECT_EQ(again["realNameSecret"], keys["realNameSecret"]);
}

}  // namespace
}  // namespace Pexa::Testing
