// pexa-sample-services --out DIR [--content DIR]
//
// Runs every stand-in that the sample game talks to on loopback, on ports that the system picks:
// the SDK's web services with the hot-update content, the account and real-name services, and a
// game server over TCP and one over WebSocket. Once they listen it writes the game's launch
// settings, DIR/launch.json (landscape) and DIR/launch-portrait.json, and prints the demo account.
// It stops, closing every server, on SIGINT or SIGTERM, and when the process that started it ends.
#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "base/digest.h"
#include "base/files.h"
#include "base/json.h"
#include "services/account_service.h"
#include "services/game_server.h"
#include "services/make_zip.h"
#include "services/real_name_service.h"
#include "services/sdk_web_service.h"

namespace Pexa::StandIn {
namespace {

// The account that the sample's user types, and that the headless game types for itself.
constexpr std::string_view kDemoPhone = "13800138000";
constexpr std::string_view kDemoPassword = "sample123";
// The one hot-update version that the content server offers.
constexpr std::string_view kHotVersion = "1";

// Text of so many random letters and digits.
std::string RandomText(size_t length) {
  constexpr std::string_view kSymbols =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, kSymbols.size() - 1);
  std::string text;
  for (size_t i = 0; i < length; ++i) text += kSymbols[pick(device)];
  return text;
}

// The keys of the sample's launch settings, kept in the output folder so that a later run reads
// the account that an earlier one remembered.
Json Keys(const fs::path& out) {
  const fs::path file = out / "keys.json";
  if (FileExists(file)) {
    Json keys = ParseJson(ReadFile(file));
    if (keys.is_object() && keys.contains("storageKey") && keys.contains("realNameSecret")) {
      return keys;
    }
  }
  std::string letters;
  for (const char c : RandomText(64)) {
    if (std::isalpha(static_cast<unsigned char>(c)) && letters.size() < 8) letters += c;
  }
  const Json keys = {{"storageKey", letters}, {"realNameSecret", RandomText(24)}};
  WriteFileAtomically(file, ToJsonText(keys));
  return keys;
}

// Serves the files of the content folder as one hot-update version on the web service's server:
// the update information, the list archive and each file under /cdn/.
void ServeHotUpdate(SdkWebService& web, const fs::path& content) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(content)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::ranges::sort(files);
  std::string list;
  for (const fs::path& file : files) {
    const std::string name = fs::relative(file, content).generic_string();
    std::string body = ReadFile(file);
    list += fmt::format("{}|{}|{}\r\n", Md5Hex(body), name, body.size());
    web.Server().On("/cdn/" + name, Reply{.body = std::move(body)});
  }
  web.Server().On(fmt::format("/cdn/listsetting/{}/listsetting.zip", kHotVersion),
                  Reply{.body = MakeZip({{"listsetting", list}})});
  const Json data = {{"force_update_version", ""},
                     {"force_update_url", ""},
                     {"force_update_type", "web"},
                     {"hot_update_url", Json::array({web.Url("/cdn") + "/"})},
                     {"hot_update_list", Json::array({{{"main", "1.0"}, {"sub", kHotVersion}}})}};
  web.Server().On("/api/p1/dynamic_update/o_system/android",
                  Reply{.body = ToJsonText({{"status", 1}, {"msg", "ok"}, {"data", data}})});
}

// The game server answers "enter" (1) with a welcome and echoes everything else.
std::vector<GameFrame> Answer(const GameFrame& request) {
  if (request.cmd != 1) return {request};
  GameFrame welcome = request;
  welcome.cmd = 2;
  const std::string text = "欢迎, " + std::string(request.payload.begin(), request.payload.end());
  welcome.payload.assign(text.begin(), text.end());
  return {welcome};
}

Json LaunchSettings(const SdkWebService& web, const AccountService& accounts, const Json& keys,
                    bool landscape) {
  return {{"app",
           {{"name", "Pexa Sample"},
            {"package", "com.example.pexa.sample"},
            {"version", "1.0.0"},
            {"language", "zh-CN"}}},
          {"settings",
           {{"accountUrl", accounts.BaseUrl()},
            {"storageKey", keys["storageKey"]},
            {"realNameSecret", keys["realNameSecret"]}}},
          {"SDKConfig",
           {{"domain", web.Url()},
            {"channelId", "1"},
            {"isLandscape", landscape},
            // Analytics events go to a file in the data folder; the address only has to be set.
            {"taConfig", {{"appId", "pexa-sample"}, {"url", web.Url("/analytics")}}}}}};
}

sigset_t StoppingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  return signals;
}

// Blocks until a stopping signal comes, or the parent has gone.
void AwaitStop(const sigset_t& stopping, pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The parent may have ended before the death signal was asked for.
  if (getppid() != parent) return;
  int received = 0;
  sigwait(&stopping, &received);
}

int Run(const fs::path& out, const fs::path& content) {
  const pid_t parent = getppid();
  // The servers' threads inherit the blocked signals, so that only sigwait takes them.
  const sigset_t stopping = StoppingSignals();
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);

  CreateFolder(out);
  const Json keys = Keys(out);
  SdkWebService web("");  // the fallback channel signs with no application key
  AccountService accounts;
  RealNameService realName(keys["realNameSecret"].get<std::string>());
  GameServer tcp({.transport = GameServer::Transport::Tcp});
  GameServer ws({.transport = GameServer::Transport::WebSocket});
  tcp.OnRequest(Answer);
  ws.OnRequest(Answer);

  accounts.AddAccount(std::string(kDemoPhone), std::string(kDemoPassword));
  web.SetVerifier(
      [&realName](const std::string& uid) { return realName.Verified().contains(uid); });
  web.SetGates({.realname_switch = 1,
                .real_name_url = realName.SubmitUrl(),
                .real_name_status_url = realName.StatusUrl()});
  web.SetServers(Json::array({{{"server_id", "s1"},
                               {"game_server_id", "g1"},
                               {"name", "一区 晨曦"},
                               {"tcp_host", "127.0.0.1"},
                               {"tcp_port", tcp.Port()}}}),
                 false);
  web.SetGameLogin(fmt::format("ws://127.0.0.1:{}/game", ws.Port()), Json::object());
  web.SetGoods(ParseJson(R"([{"id":"g1","product_id":"com.example.pexa.gems60","price":600,
      "name":"一袋钻石","desc":"60 颗钻石","currency":"CNY"}])"));
  ServeHotUpdate(web, content);

  WriteFileAtomically(out / "launch-portrait.json",
                      ToJsonText(LaunchSettings(web, accounts, keys, false)));
  WriteFileAtomically(out / "launch.json", ToJsonText(LaunchSettings(web, accounts, keys, true)));
  std::cout << fmt::format("The stand-in services listen on {}. Demo account: {} / {}\n", web.Url(),
                           kDemoPhone, kDemoPassword)
            << std::flush;
  AwaitStop(stopping, parent);
  return 0;
}

}  // namespace
}  // namespace Pexa::StandIn

int main(int argc, char** argv) {
  CLI::App app("Runs the stand-in services of the sample game on loopback.",
               "pexa-sample-services");
  std::string out;
  std::string content = PEXA_SAMPLE_CONTENT;
  app.add_option("--out", out, "where the launch settings are written")->required();
  app.add_option("--content", content, "the folder of the hot-update content")
      ->check(CLI::ExistingDirectory);
  CLI11_PARSE(app, argc, argv);
  try {
    return Pexa::StandIn::Run(out, content);
  } catch (const std::exception& error) {
    std::cerr << "pexa-sample-services: " << error.what() << '\n';
    return 1;
  }
}
