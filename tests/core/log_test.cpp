/*
 * Tests two separate loggers, the one in QuolvanCore, which is silent until it gets a level and a
 * sink, and the one in Vorth, which creates a console sink on its first enabled call. The core
 * tests read back what a recording sink received, the framework tests mostly read the engine's
 * console through the fixture. Level, sink and trace switch belong to the process, so a test
 * without the fixture restores them through LoggerSettings. The global allocation functions are
 * replaced for the whole program, to let one test prove that a log call does not allocate.
 */
#include "core/log.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include <gmock/gmock.h>

#include "base/describe.h"
#include "core/framework_log.h"
#include "core/recording_logger.h"
#include "support/engine_test.h"

namespace {

// A part that counts how often it is turned into text.
struct Counted {
  // Raised by the formatter below and not reset by the tests, so a check for 0 covers everything
  // formatted up to that point.
  static inline int formatted = 0;
};

// The allocations of the thread that counts, while it counts.
thread_local bool counting = false;
// Kept per thread, so allocations of other threads cannot disturb the count.
thread_local int allocations = 0;

}  // namespace

// Every form that is not aligned is replaced, so that each pair of them meets in malloc and free.
void* operator new(size_t size) {
  // Raising a thread-local integer does not allocate, so the operator cannot call itself here.
  if (counting) ++allocations;
  // malloc(0) may return null, which would look like exhausted memory and throw, so a request for
  // 0 bytes asks for 1.
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
// Goes through the single-object form, so an array is counted once.
void* operator new[](size_t size) { return operator new(size); }
// Counts for itself and calls malloc directly, because this form has to report failure as null and
// must not throw.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

// Lets fmt print a Counted as "counted" and records that it did. Parsing of the format text is
// inherited from the string_view formatter. The specialisation has to stand before the first log
// call that takes a Counted, or that call would use the general template.
template <>
struct fmt::formatter<Counted> : fmt::formatter<std::string_view> {
  auto format(const Counted&, fmt::format_context& context) const {
    ++Counted::formatted;
    return fmt::formatter<std::string_view>::format("counted", context);
  }
};

namespace Pexa::QuolvanCore {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

using Recorder = Testing::RecordingLogger;

// The message without its call-site lines.
std::string FirstLine(const std::string& message) { return message.substr(0, message.find('\n')); }

// The sink and the level are the process's; the engine's end restores them.
using CoreLog = Pexa::Testing::EngineTest;

// Send and Warn differ only in name and text. The call-site test expects a frame for Send and none
// for Warn, so their names are part of the test.
void Send() { Log::Info("from Send"); }
void Warn() { Log::Info("from Warn"); }

TEST_F(CoreLog, IsSilentAndFormatsNothingUntilALevelAndASinkAreSet) {
  Log::Error(Counted{});
  // Now the level would let the message through, but there is still no sink, so the argument must
  // stay unformatted.
  Log::Level = Log::LogLevel::All;
  Log::Error(Counted{});
  EXPECT_EQ(Counted::formatted, 0);

  auto recorder = std::make_shared<Recorder>();
  Log::Init(recorder);
  // The reverse case: a sink is present and the level is off. Together the steps show that both
  // are needed before an argument is turned into text.
  Log::Level = Log::LogLevel::Off;
  Log::Error(Counted{});
  EXPECT_EQ(Counted::formatted, 0);
  EXPECT_THAT(recorder->Lines(), IsEmpty());
}

TEST_F(CoreLog, PassesTheLevelsThatTheMaskHas) {
  auto recorder = std::make_shared<Recorder>();
  Log::Init(recorder);
  Log::Level = Log::LogLevel::Warning;
  Log::Debug("d");
  Log::Info("i");
  Log::Warning("w");
  Log::Error("e");
  EXPECT_FALSE(Log::IsInfo());
  EXPECT_FALSE(Log::IsDebug());
  std::vector<std::string> lines;
  // Messages carry call-site lines that vary with the build, so only the first line of each is
  // compared.
  for (const std::string& line : recorder->Lines()) lines.push_back(FirstLine(line));
  EXPECT_THAT(lines, ElementsAre("warning Waining:w", "error Error:e"));
  // The lines were copied above, so this only shows that a failed assertion returns to its caller.
  Log::Assert(false, "x");
  EXPECT_EQ(TypeOf<Log::LogLevel>().ParseEnum("Info"), 14) << "the game sets levels by name";
}

TEST_F(CoreLog, ConcatenatesThePartsAndAddsTheCallSites) {
  auto recorder = std::make_shared<Recorder>();
  Log::Init(recorder);
  Log::Level = Log::LogLevel::All;
  const char* absent = nullptr;
  // An empty optional, a null text and nullptr add nothing, and no separator is put between the
  // parts, hence "a1b2.5".
  Log::Info("a", 1, std::optional<int>(), absent, "b", 2.5, nullptr);
  const std::string message = recorder->Lines().at(0);
  EXPECT_THAT(message, StartsWith("info Info:a1b2.5\n"));
  // The frame lines are optional in this pattern. The check after it demands one from this file,
  // which needs a build whose frames can be traced to source files.
  EXPECT_THAT(message, MatchesRegex("[^\n]*\n(at [^\n]+\\( in [^\n]+:[0-9]+\\)\n)*"));
  EXPECT_THAT(message, HasSubstr("log_test.cpp:")) << "the test's own frame is listed";

  Send();
  Warn();
  EXPECT_THAT(recorder->Lines().at(1), HasSubstr("at Send( in "));
  EXPECT_THAT(recorder->Lines().at(2), Not(HasSubstr("Warn(")));
}

TEST_F(CoreLog, TheExceptionFormsCarryTheMessageInsteadOfFrames) {
  auto recorder = std::make_shared<Recorder>();
  Log::Init(recorder);
  Log::Level = Log::LogLevel::All;
  Log::Warning(std::runtime_error("broken"), "x");
  Log::Error(std::runtime_error("worse"), "y", "z");
  EXPECT_THAT(recorder->Lines(),
              ElementsAre("warning Waining:x\nbroken\n\n", "error Error:yz\nworse\n\n"));

  auto replacement = std::make_shared<Recorder>();
  // Init replaces the sink even by one of the same class, so the first recorder stays at two
  // lines. The framework logger behaves differently here.
  Log::Init(replacement);
  Log::Error(std::runtime_error("third"));
  EXPECT_EQ(recorder->Lines().size(), 2u);
  EXPECT_THAT(replacement->Lines(), ElementsAre("error Error:\nthird\n\n"));
}

}  // namespace
}  // namespace Pexa::QuolvanCore

namespace Pexa::Vorth::Log {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using FrameworkLog = Pexa::Testing::EngineTest;

// A sink that drops what it gets. It does no work of its own, so allocations measured around a log
// call come from the logger.
class Silent : public ILogger {
 public:
  void Debug(std::string_view) override {}
  void Info(std::string_view) override {}
  void Warning(std::string_view) override {}
  void Error(std::string_view) override {}
};

TEST_F(FrameworkLog, WritesColouredLinesToTheConsoleFromTheStart) {
  // Three frames are run first so that the line prefix shows [3].
  Step(3);
  Log::Info("a", 1);
  // This logger joins its parts with commas, and a null part keeps its place as an empty one:
  // "w,,x".
  Log::Warning("w", nullptr, "x");
  // Only the first line is wrapped in the colour tag, which closes before the line break.
  Log::Error("two\nlines");
  EXPECT_THAT(
      host.Lines(Engine::ConsoleLevel::Plain),
      ElementsAre(MatchesRegex(
          "\\[[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{3}\\] \\[3\\] <color=#5FA1E3>Info:a,1</color>")));
  EXPECT_THAT(host.Warnings(), ElementsAre(HasSubstr("] <color=#D8C10B>Waining:w,,x</color>")));
  EXPECT_THAT(host.Errors(), ElementsAre(HasSubstr("] <color=#E53D3D>Error:two</color>\nlines")));
  EXPECT_THROW(EngineLogger::GetColorLog("x", 4), RangeError);
}

TEST_F(FrameworkLog, ALevelThatIsOffInstallsNothing) {
  Log::LEVEL = Log::LogLevel::Error;
  // A masked call must return before the console sink is made, so the sink is still null on the
  // next line. The enabled Error call then creates it.
  Log::Warning("w");
  EXPECT_EQ(Log::LOGGER(), nullptr);
  Log::Error("e");
  EXPECT_NE(std::dynamic_pointer_cast<EngineLogger>(Log::LOGGER()), nullptr);

  EXPECT_FALSE(Log::IsInfo());
  EXPECT_TRUE(Log::IsError());
  Log::LEVEL = Log::LogLevel::Warning;
  EXPECT_TRUE(Log::IsWarning(Log::LogLevel::Debug));
  EXPECT_FALSE(Log::IsInfo(Log::LogLevel::Error));
  Log::LEVEL = Log::LogLevel::All;
  // The argument sets a limit of its own: LEVEL lets everything through, but Info does not take in
  // debug messages, so the answer is false.
  EXPECT_FALSE(Log::IsDebug(Log::LogLevel::Info));
  EXPECT_EQ(TypeOf<Log::LogLevel>().EnumText(-1), "All");
}

TEST_F(FrameworkLog, KeepsASinkOfTheSameClassAndCanRemoveIt) {
  auto first = std::make_shared<Silent>();
  Log::Init(first);
  // A sink of the class already installed is ignored, so the first object stays in use.
  Log::Init(std::make_shared<Silent>());
  EXPECT_EQ(Log::LOGGER(), first);
  Log::Info("unseen");
  EXPECT_THAT(host.Lines(), IsEmpty());
  // Null does remove the sink, and the next enabled call installs the console sink again, which is
  // why "seen" reaches the console.
  Log::Init(nullptr);
  EXPECT_EQ(Log::LOGGER(), nullptr);
  Log::Info("seen");
  EXPECT_THAT(host.Lines(), ElementsAre(HasSubstr("Info:seen")));
}

TEST_F(FrameworkLog, ListsEveryNestedException) {
  // Builds a chain from the inside out, "disk" within "file" within "save". std::throw_with_nested
  // picks up the exception being handled, so each call has to sit inside a catch block.
  try {
    try {
      try {
        throw std::runtime_error("disk");
      } catch (...) {
        std::throw_with_nested(std::runtime_error("file"));
      }
    } catch (...) {
      std::throw_with_nested(std::runtime_error("save"));
    }
  } catch (const std::exception& error) {
    Log::Error(error, "a");
    // The exception may also come last among the arguments, and the text is laid out the same way.
    Log::Error("b", error);
  }
  // The inner exceptions follow from the outside in, "file" before "disk". The outermost, "save",
  // is printed ahead of these blocks.
  const std::string blocks =
      "\n--- be caused by inner exception ---\nfile\n\n--- End of inner exception stack trace ---\n"
      "\n--- be caused by inner exception ---\ndisk\n\n--- End of inner exception stack trace "
      "---\n";
  EXPECT_EQ(Log::HandleMessage(std::runtime_error("x"), "p", 1), "p,1\nx\n\n");
  ASSERT_EQ(host.Errors().size(), 2u);
  EXPECT_THAT(host.Errors()[0], HasSubstr("Error:a</color>\nsave\n\n" + blocks));
  EXPECT_THAT(host.Errors()[1], HasSubstr("Error:b</color>\nsave\n\n" + blocks));
}

TEST_F(FrameworkLog, TracesCallSitesOnlyWhenAsked) {
  EXPECT_EQ(Log::HandleMessage("a", 2), "a,2");
  Log::IS_TRACE = true;
  // At least one frame line is demanded here, while the same call without tracing gave the bare
  // "a,2".
  EXPECT_THAT(Log::HandleMessage("a", 2), MatchesRegex("a,2\n(at [^\n]+\n)+"));
  EXPECT_THAT(Log::HandleMessage("a", 2), HasSubstr("log_test.cpp:"));
}

// The logger's process-wide settings of a test, restored at its end.
class LoggerSettings {
 public:
  // The initialisers save the current settings before the body sets known ones, so a test starts
  // from full output without tracing.
  LoggerSettings() : level_(Log::LEVEL), trace_(Log::IS_TRACE), sink_(Log::LOGGER()) {
    Log::LEVEL = Log::LogLevel::All;
    Log::IS_TRACE = false;
  }
  ~LoggerSettings() {
    Log::LEVEL = level_;
    Log::IS_TRACE = trace_;
    // The sink is removed first because Init keeps an installed sink of the same class. Without
    // this step, a saved sink could be refused in favour of the one the test set.
    Log::Init(nullptr);
    Log::Init(sink_);
  }
  // A copy would restore the same settings a second time, at the end of its own life.
  LoggerSettings(const LoggerSettings&) = delete;
  LoggerSettings& operator=(const LoggerSettings&) = delete;

 private:
  Log::LogLevel level_;
  bool trace_;
  std::shared_ptr<ILogger> sink_;
};

// A destructor or a worker may log while no engine runs, at start or at shutdown.
TEST(FrameworkLogWithoutAnEngine, WritesToStandardErrorAsFrameZero) {
  // The expected output holds only without an engine, so a running one ends the test here.
  ASSERT_FALSE(Engine::IsRunning());
  const LoggerSettings settings;
  Log::Init(nullptr);
  ::testing::internal::CaptureStderr();
  Log::Info("late", 2);
  // Joining at once keeps the two lines in order and makes sure that the second is written before
  // the capture ends.
  std::thread([] { Log::Error("from a worker"); }).join();
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(written,
              MatchesRegex("\\[[0-9:]{8} [0-9]{3}\\] \\[0\\] <color=#5FA1E3>Info:late,2</color>\n"
                           "error: \\[[0-9:]{8} [0-9]{3}\\] \\[0\\] "
                           "<color=#E53D3D>Error:from a worker</color>\n"));
}

// A short line to a sink that keeps nothing allocates nothing: the console sink is made once.
TEST(FrameworkLogSink, AnEnabledCallMakesNoSinkWhenOneIsSet) {
  const LoggerSettings settings;
  // The sink is allocated before counting starts, so its own memory is not counted.
  Log::Init(std::make_shared<Silent>());
  counting = true;
  Log::Info("a");
  Log::Warning("b", 2);
  // Counting stops before the check, since the test framework may allocate too.
  counting = false;
  EXPECT_EQ(allocations, 0);
}

TEST_F(FrameworkLog, TheUpdateDriverCountsFramesAndRunsItsCallback) {
  // The driver is fetched before the frames run, and both of them are then counted.
  UpdateDriver& driver = UpdateDriver::Instance();
  int updates = 0;
  driver.update = [&] { ++updates; };
  Step(2);
  EXPECT_EQ(&UpdateDriver::Instance(), &driver);
  EXPECT_EQ(driver.frameCount, 2);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(driver.Owner().Name(), "UpdateDriver");
  EXPECT_TRUE(driver.Owner().IsKeptAcrossScenes());
}

}  // namespace
}  // namespace Pexa::Vorth::Log
