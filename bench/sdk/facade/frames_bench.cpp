// What the main thread spends of its frames once the SDK has started against the stand-ins of its
// web services, with one game-server link open: an idle frame, which must allocate nothing, and
// the frames of a second-generation hot update of 5,000 files at 60 frames a second, of which 99
// in 100 must spend under a quarter of the frame in Pexa.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <time.h>
#include <unistd.h>

#include "base/digest.h"
#include "base/files.h"
#include "base/json.h"
#include "engine/headless_host.h"
#include "engine/runtime.h"
#include "net/connect_manager.h"
#include "net/tcp_socket.h"
#include "sdk/core/pexa_config.h"
#include "sdk/facade/pexa_sdk.h"
#include "services/game_server.h"
#include "services/make_zip.h"
#include "services/sdk_web_service.h"
#include "support/rows.h"

namespace Pexa::PexaSpace {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFiles = 5000;
constexpr size_t kFileBytes = 16 << 10;
constexpr std::chrono::duration<double> kFrame(1.0 / 60);

// The codes that reach the game. Main thread.
class Codes final : public PexaSDKListener {
 public:
  void OnResult(int32_t code, const std::string& /*data*/) override { codes_.push_back(code); }
  // The first of these codes that came since the last Forget, or 0.
  int32_t First(std::initializer_list<int32_t> wanted) const {
    for (const int32_t code : codes_) {
      if (std::ranges::find(wanted, code) != wanted.end()) return code;
    }
    return 0;
  }
  void Forget() { codes_.clear(); }

 private:
  std::vector<int32_t> codes_;
};

std::string FileName(int index) { return fmt::format("assets/{}/file{}.bin", index % 50, index); }

// 16 KiB that differ from file to file.
std::string Content(int index) {
  std::string content(kFileBytes, '\0');
  for (size_t at = 0; at < content.size(); at += 8) {
    content[at] = static_cast<char>(index + static_cast<int>(at / 8));
  }
  return content;
}

// A started SDK, with its web services and a content server on loopback, and one certified link
// to a game server, pumped as a game pumps it.
class World {
 public:
  World()
      : root_(fs::temp_directory_path() / fmt::format("pexa-bench-frames-{}", getpid())),
        host_({.persistent_data_folder = root_ / "data",
               .resource_folders = {PEXA_RESOURCES},
               .app_version = "1.0"}),
        runtime_(host_),
        game_({}) {
    ServeHotUpdate();
    PexaConfig::domain = web_.Url();
    PexaConfig::channelId = std::string("1");
    PexaSDK::SetListener(codes_);
    PexaSDK::Init(false, "");
    FrameUntil([this] { return codes_->First({101, 102}) != 0; });
    if (codes_->First({101, 102}) != 101) throw std::runtime_error("the SDK did not start");

    Connect::CreatorConnect = [](const std::string& address, int32_t port) {
      return std::make_shared<WechatGameCore::ProxyTcpSocket>(address, port);
    };
    ConnectManager::manager().init();
    link_ = ErlConnectFactory::GetInstance()->openConnect("127.0.0.1", game_.Port());
    link_->ConnetSign = 1;
    link_->OpenConnet(0);
    FrameUntil([this] { return link_->IsCertify(); });
  }
  ~World() {
    link_->CloseConnect();
    Connect::CreatorConnect = nullptr;
    std::error_code error;
    fs::remove_all(root_, error);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // One frame of a game's main thread: the engine's frame, then the links' pump.
  void Frame() {
    runtime_.RunFrame();
    ConnectManager::manager().Update(std::chrono::duration<float>(Clock::now() - started_).count());
  }

  // Runs frames back to back until the condition holds. Throws after a minute.
  template <class Condition>
  void FrameUntil(const Condition& condition) {
    const auto deadline = Clock::now() + std::chrono::minutes(1);
    while (!condition()) {
      if (Clock::now() > deadline) throw std::runtime_error("the condition never came true");
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  Codes& codes() { return *codes_; }

 private:
  // One hot version of kFiles files, whose list and files the web service's own server gives.
  void ServeHotUpdate() {
    StandIn::LoopbackServer& server = web_.Server();
    std::string list;
    for (int index = 0; index < kFiles; ++index) {
      list += fmt::format("{}|{}|{}\r\n", Md5Hex(Content(index)), FileName(index), kFileBytes);
    }
    server.On("/cdn/listsetting/7/listsetting.zip",
              StandIn::Reply{.body = StandIn::MakeZip({{"listsetting", list}})});
    server.On("/cdn/assets/", [](const StandIn::Request& request) {
      const std::string_view path = request.path;
      const std::string_view number = path.substr(path.rfind("file") + 4);
      int index = 0;
      std::from_chars(number.data(), number.data() + number.size(), index);
      return StandIn::Reply{.body = Content(index)};
    });
    const Json data = {{"force_update_version", ""},
                       {"force_update_url", "https://store.example/new"},
                       {"force_update_type", "web"},
                       {"hot_update_url", Json::array({web_.Url("/cdn") + "/"})},
                       {"hot_update_list", Json::array({{{"main", "9.9"}, {"sub", "7"}}})}};
    server.On("/api/p1/dynamic_update/o_system/android",
              StandIn::Reply{.body = ToJsonText({{"status", 1}, {"msg", "ok"}, {"data", data}})});
  }

  fs::path root_;
  Engine::HeadlessHost host_;
  Engine::Runtime runtime_;
  StandIn::SdkWebService web_{""};
  StandIn::GameServer game_;
  std::shared_ptr<Codes> codes_ = std::make_shared<Codes>();
  std::shared_ptr<Connect> link_;
  const Clock::time_point started_ = Clock::now();
};

World& TheWorld() {
  static World world;
  return world;
}

// The time the calling thread has run, in seconds.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The figure that 99 in 100 of them do not exceed.
double Percentile99(std::vector<double> figures) {
  std::ranges::sort(figures);
  return figures[static_cast<size_t>(std::ceil(0.99 * static_cast<double>(figures.size()))) - 1];
}

void IdleFrame(benchmark::State& state) {
  World& world = TheWorld();
  for (int frame = 0; frame < 60; ++frame) world.Frame();  // whatever the start left to do
  const int64_t before = Bench::Allocations();
  for (auto _ : state) world.Frame();
  state.counters["allocations"] =
      static_cast<double>(Bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMicrosecond);

// Frames at 60 a second from the start of the hot update to its last file; the figure is the time
// of the frame at the 99th percentile, as a share of the frame. Beside it, the same for the time
// that the main thread ran, which leaves out the waits for a processor on a loaded machine, and
// the waits for the disk.
void HotUpdateFrames(benchmark::State& state) {
  World& world = TheWorld();
  for (auto _ : state) {
    world.codes().Forget();
    PexaSDK::GetHotUpdateInfo2();
    world.FrameUntil([&] { return world.codes().First({1001, 1002, 1003}) != 0; });
    if (world.codes().First({1001, 1002, 1003}) != 1001) {
      return state.SkipWithError("no update information");
    }
    PexaSDK::StartHotUpdate2();
    std::vector<double> spent;   // seconds of each frame
    std::vector<double> worked;  // of which the main thread ran
    const auto started = Clock::now();
    auto next = started;
    while (world.codes().First({1101, 1103}) == 0) {
      if (Clock::now() - started > std::chrono::minutes(2)) {
        return state.SkipWithError("the hot update never ended");
      }
      const auto frame = Clock::now();
      const double cpu = ThreadSeconds();
      world.Frame();
      spent.push_back(std::chrono::duration<double>(Clock::now() - frame).count());
      worked.push_back(ThreadSeconds() - cpu);
      next += std::chrono::duration_cast<Clock::duration>(kFrame);
      std::this_thread::sleep_until(next);
    }
    if (world.codes().First({1101, 1103}) != 1101) return state.SkipWithError("it failed");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
    state.counters["frames"] = static_cast<double>(spent.size());
    state.counters["p99_share"] = Percentile99(spent) / kFrame.count();
    state.counters["p99_cpu_share"] = Percentile99(worked) / kFrame.count();
    state.counters["worst_share"] = std::ranges::max(spent) / kFrame.count();
  }
}
BENCHMARK(HotUpdateFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kIdle = Bench::AddRow({.work = "An idle frame, the SDK started and one link open",
                                  .measured = "IdleFrame",
                                  .goal = Bench::Goal::AtMost,
                                  .target = 0,
                                  .counter = "allocations",
                                  .unit = "allocations"});
const bool kHotUpdate =
    Bench::AddRow({.work = "The 99th percentile frame of a 5,000-file hot update at 60 a second",
                   .measured = "HotUpdateFrames/iterations:1/manual_time",
                   .goal = Bench::Goal::AtMost,
                   .target = 0.25,
                   .counter = "p99_share",
                   .unit = "of a frame"});
const bool kHotUpdateRunning =
    Bench::AddRow({.work = "The same, counting only the time the main thread ran",
                   .measured = "HotUpdateFrames/iterations:1/manual_time",
                   .goal = Bench::Goal::AtMost,
                   .target = 0.25,
                   .counter = "p99_cpu_share",
                   .unit = "of a frame"});

}  // namespace
}  // namespace Pexa::PexaSpace
