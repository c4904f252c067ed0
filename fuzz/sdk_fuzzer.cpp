// The running SDK, fed what the outside world sends it: the answers of its web services, the
// native side's results and the host page's messages, between the calls a game makes. The SDK is
// started once, in a pure mini-game with a page that keeps each call, and every input goes on
// from the state the earlier ones left; after each input the frame must still run.
//
// The input is a series of records, each an operation byte, a 2-byte big-endian length and that
// many bytes (see Op). Every request, to whatever address an answer names, reaches one HTTP server
// on loopback, which serves the answers queued so far in their order and then 404.
#include <array>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <httplib.h>
#include <stdlib.h>

#include "base/json.h"
#include "engine/deployment_settings.h"
#include "engine/headless_host.h"
#include "engine/http.h"
#include "engine/runtime.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "minigame/pexa_js_bridge.h"
#include "sdk/core/pexa_config.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/core/pexa_sdk_bridge.h"
#include "sdk/facade/pexa_sdk.h"

using namespace Pexa;
using namespace Pexa::PexaSpace;

namespace {

enum class Op : uint8_t {
  Answer,        // the next answer of a web service, with status 200
  FailedAnswer,  // the same with status 500
  NativeText,    // the native side's result message as it stands
  NativeResult,  // {"code": the first 2 bytes, "msg": the rest}
  PageAnswer,    // an answer to an open call of the page: the flag byte, err, 0, args (AnswerPage)
  PageText,      // a callback message of the page as it stands
  PageMessage,   // a message the page sends by itself
  Call,          // a game's call: its number, then the text argument of those that take one
  Wait,          // lets so many seconds pass, after the traffic has quietened
  kCount
};

// Whether PEXA_FUZZ_CONSOLE asks to follow what the SDK does: the console, the SDK's own log
// and the results.
bool Following() {
  static const bool following = std::getenv("PEXA_FUZZ_CONSOLE") != nullptr;
  return following;
}

// Serves queued answers to every request, over plain HTTP or as the proxy of any address.
class Services {
 public:
  Services() {
    const auto answer = [this](const httplib::Request& /*request*/, httplib::Response& response) {
      const std::scoped_lock lock(mutex_);
      if (answers_.empty()) {
        response.status = 404;
        return;
      }
      response.status = answers_.front().first;
      response.body = std::move(answers_.front().second);
      answers_.pop_front();
    };
    server_.Get(".*", answer);
    server_.Post(".*", answer);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ < 0) std::abort();
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~Services() {
    server_.stop();
    thread_.join();
  }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  void Queue(int status, std::string body) {
    const std::scoped_lock lock(mutex_);
    answers_.emplace_back(status, std::move(body));
  }
  // Answers that no request took are dropped, so that each input starts afresh.
  void Drop() {
    const std::scoped_lock lock(mutex_);
    answers_.clear();
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::deque<std::pair<int, std::string>> answers_;
};

// Keeps the page's open calls. Its console is silent, since the SDK writes much there, unless
// the input is followed.
class Host final : public Engine::HeadlessHost, public Engine::HostPage {
 public:
  explicit Host(Engine::HostInfo info) : HeadlessHost(std::move(info), Clock::Stepped) {}

  void WriteConsole(Engine::ConsoleLevel level, std::string_view line) override {
    if (console_) HeadlessHost::WriteConsole(level, line);
  }
  void OpenUrl(std::string_view /*url*/) override {}
  Engine::HostPage* Page() override { return this; }

  std::optional<std::string> QVSDK_Call_JS(std::string_view /*name*/, std::string_view /*args*/,
                                           int32_t callback_id) override {
    if (callback_id == 0) return std::nullopt;
    open_calls.push_back(callback_id);
    if (open_calls.size() > 64) open_calls.pop_front();
    return std::nullopt;
  }

  std::deque<int32_t> open_calls;

 private:
  const bool console_ = Following();
};

// The game's listener; it counts the probes that reach it.
class Listener final : public PexaSDKListener {
 public:
  static constexpr std::string_view kProbe = "fuzz-probe";

  void OnResult(int32_t code, const std::string& data) override {
    if (data == kProbe) ++probes;
    if (Following()) fmt::print(stderr, "result {} {}\n", code, data);
  }

  int probes = 0;
};

struct World {
  World(fs::path folder, Engine::HostInfo info) : root(std::move(folder)), host(std::move(info)) {}

  fs::path root;
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
  Services services;
  Host host;
  Engine::Runtime runtime{host};
};

// Made once, and ended when the process exits.
World* world = nullptr;

constexpr double kFrameTime = 1.0 / 64;

void Frame(bool clock_runs) {
  if (clock_runs && Engine::HttpTransfer::InProgressCount() == 0) {
    world->host.AdvanceClock(kFrameTime);
  }
  world->runtime.RunFrame();
}

// Runs frames until no transfer is under way, for ten seconds of real time at the most.
void Quieten() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Engine::HttpTransfer::InProgressCount() > 0 &&
         std::chrono::steady_clock::now() < deadline) {
    Frame(false);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// Lets seconds of the stepped clock pass, so that spaced and delayed calls run, and their answers
// come.
void Pass(double seconds) {
  for (double passed = 0; passed < seconds; passed += kFrameTime) {
    Frame(true);
    Quieten();
  }
}

void TypeAndClick(std::string_view input, std::string text, std::string_view button) {
  if (Engine::SceneObject* field = Engine::FindObject(input)) {
    if (auto* widget = field->Get<Engine::InputField>()) widget->SetText(std::move(text));
  }
  if (Engine::SceneObject* object = Engine::FindObject(button)) {
    if (auto* widget = object->Get<Engine::Button>()) widget->Click();
  }
}

std::shared_ptr<PexaRoleInfo> Role(const std::string& serverId) {
  auto role = std::make_shared<PexaRoleInfo>();
  role->ReportType = PexaRoleInfo::ENTER_GAME;
  role->RoleId = "r1";
  role->RoleName = "role";
  role->ServerId = serverId;
  return role;
}

std::shared_ptr<PexaPayInfo> Payment(const std::string& serverId) {
  auto pay = std::make_shared<PexaPayInfo>();
  pay->Id = "g1";
  pay->CpOrderId = "cp-1";
  pay->CpExtra = "";
  pay->RoleInfo = Role(serverId);
  return pay;
}

// The game's calls that lead to requests or views, each given the record's text.
const std::array<void (*)(const std::string&), 30> kCalls{
    [](const std::string&) { PexaSDK::Init(Following(), ""); },
    [](const std::string&) { PexaSDK::GetInitExtraData(); },
    [](const std::string&) { PexaSDK::GetHotUpdateInfo(); },
    [](const std::string&) { PexaSDK::StartHotUpdate(); },
    [](const std::string&) { PexaSDK::GetHotUpdateInfo2(); },
    [](const std::string&) { PexaSDK::StartHotUpdate2(); },
    [](const std::string&) { PexaSDK::ForceUpdate(); },
    [](const std::string&) { PexaSDK::GetGameResUpdataInfo("1.0.0"); },
    [](const std::string&) { PexaSDK::StartDownloadGameRes(); },
    [](const std::string&) { PexaSDK::GetDownloadInfo(world->services.Url() + "/cdn", "maps"); },
    [](const std::string&) { PexaSDK::StartDownload(2); },
    [](const std::string&) {
      PexaSDK::ClearCache();
      PexaSDK::ClearCache2();
      PexaSDK::ClearDownloadCache("maps");
    },
    [](const std::string&) { PexaSDK::LoginChannel(); },
    [](const std::string&) {
      TypeAndClick("bg/QV_Login_AccountItem/Input", "13800138000", "");
      TypeAndClick("bg/QV_Login_PwdItem/Input", "secret12", "bg/QV_Login_LoginBt");
    },
    [](const std::string&) {
      TypeAndClick("", "", "bg/ConfirmBt");
      TypeAndClick("", "", "DialogPanel/LeftBtn");
    },
    [](const std::string&) { PexaSDK::GetProductList("zh-CN"); },
    [](const std::string&) { PexaSDK::GetRecentServerAndRole(); },
    [](const std::string&) { PexaSDK::GetServerList(false); },
    [](const std::string&) { PexaSDK::GetServerList(true); },
    [](const std::string& text) { PexaSDK::GetServer(text, {text}); },
    [](const std::string& text) { PexaSDK::GetServerCharNum({text}); },
    [](const std::string& text) { PexaSDK::LoginServer(text); },
    [](const std::string& text) { PexaSDK::ReportRoleInfo(Role(text)); },
    [](const std::string& text) { PexaSDK::ReportRecentLoginServer(text); },
    [](const std::string&) { PexaSDK::GetGameNotices("zh-CN"); },
    [](const std::string&) { PexaSDK::GetAppInfo(); },
    [](const std::string& text) { PexaSDK::Pay(Payment(text)); },
    [](const std::string&) { PexaSDK::GetServerListWithNewTag(); },
    [](const std::string&) { PexaSDK::GetAllServersOfRole(); },
    [](const std::string&) {
      PexaSDK::Logout();
      PexaSDK::DeleteAccount();
    },
};

// Answers the open call that the flag byte's upper six bits count back from the newest. Its bit 0
// sends "err", its bit 1 "args".
void AnswerPage(std::string_view bytes) {
  std::deque<int32_t>& calls = world->host.open_calls;
  if (calls.empty()) return;
  const uint8_t flags = bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]);
  const auto call = calls.end() - 1 - (flags >> 2) % calls.size();
  const int32_t id = *call;
  calls.erase(call);
  const std::string_view rest = bytes.empty() ? bytes : bytes.substr(1);
  const size_t split = std::min(rest.find('\0'), rest.size());
  Json answer = {{"id", id}};
  if ((flags & 1) != 0) answer["err"] = std::string(rest.substr(0, split));
  if ((flags & 2) != 0) answer["args"] = std::string(rest.substr(std::min(split + 1, rest.size())));
  Engine::SendMessage(std::string(PexaJsBridgeCore::kObjectName), "OnJsCallbackMessage",
                      ToJsonText(answer));
}

void Run(Op op, std::string bytes) {
  const std::string bridge(PexaSDKBridge::kObjectName);
  const std::string page(PexaJsBridgeCore::kObjectName);
  switch (op) {
    case Op::Answer:
      world->services.Queue(200, std::move(bytes));
      break;
    case Op::FailedAnswer:
      world->services.Queue(500, std::move(bytes));
      break;
    case Op::NativeText:
      Engine::SendMessage(bridge, "OnAndroidResult", std::move(bytes));
      break;
    case Op::NativeResult: {
      if (bytes.size() < 2) break;
      const int code = static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes[1]);
      Engine::SendMessage(bridge, "OnAndroidResult",
                          ToJsonText({{"code", code}, {"msg", bytes.substr(2)}}));
      break;
    }
    case Op::PageAnswer:
      AnswerPage(bytes);
      break;
    case Op::PageText:
      Engine::SendMessage(page, "OnJsCallbackMessage", std::move(bytes));
      break;
    case Op::PageMessage:
      Engine::SendMessage(page, "OnJsMessage", std::move(bytes));
      break;
    case Op::Call:
      if (!bytes.empty()) {
        kCalls[static_cast<uint8_t>(bytes[0]) % kCalls.size()](bytes.substr(1));
      }
      break;
    case Op::Wait:
      Quieten();
      Pass(bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]) % 8);
      break;
    case Op::kCount:
      break;
  }
  Frame(true);
}

// However the SDK fared, a frame still runs the actions posted before it, and a network change
// that the SDK reports still reaches the game in the next frame.
void ExpectFramesRun() {
  bool ran = false;
  Engine::Post([&ran] { ran = true; });
  world->runtime.RunFrame();
  if (!ran) std::abort();
  world->listener->probes = 0;
  PexaListenerHandler::Instance().OnResult(5001, std::string(Listener::kProbe));
  world->runtime.RunFrame();
  if (world->listener->probes == 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  std::string pattern = (fs::temp_directory_path() / "pexa-sdk-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  const fs::path folder = pattern;
  Engine::HostInfo info{.persistent_data_folder = folder / "data",
                        .app_data_folder = folder / "app",
                        .streaming_assets_folder = folder / "streaming",
                        .resource_folders = {PEXA_RESOURCES},
                        .app_name = "Fuzz Game",
                        .package_name = "com.example.fuzz",
                        .app_version = "2.3",
                        .device_id = "fuzz-device",
                        .device_model = "Fuzz Phone",
                        .operating_system = "Fuzz OS 1",
                        .language = "zh-CN",
                        .is_pure_mini_game = true};
  world = new World(folder, std::move(info));
  // Whatever address an answer names, its request comes here.
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    ::setenv(name, world->services.Url().c_str(), 1);
  }
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
  PexaConfig::domain = world->services.Url();
  PexaConfig::channelId = "1";
  Engine::Settings().accountUrl = world->services.Url() + "/account";
  Engine::Settings().storageKey = "FuzzKeys";
  Engine::Settings().realNameSecret = "fuzz-secret";
  PexaSDK::SetListener(world->listener);
  // The engine ends before the process's statics go, as a game's does, and joins its threads.
  std::atexit([] {
    const fs::path root = world->root;
    delete world;
    std::error_code ignored;
    fs::remove_all(root, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (rest.size() >= 3) {
    const auto op =
        static_cast<Op>(static_cast<uint8_t>(rest[0]) % static_cast<uint8_t>(Op::kCount));
    const size_t length = std::min<size_t>(
        static_cast<uint8_t>(rest[1]) << 8 | static_cast<uint8_t>(rest[2]), rest.size() - 3);
    Run(op, std::string(rest.substr(3, length)));
    rest.remove_prefix(3 + length);
  }
  Quieten();
  Pass(2);
  world->services.Drop();
  ExpectFramesRun();
  return 0;
}
