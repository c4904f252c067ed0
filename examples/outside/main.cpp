// A game outside Pexa's tree. It supplies a host and its deployment settings, reads a config
// table, and exchanges a message with a game server, here a small one of its own on loopback.
// Exits 0 when both worked, 1 otherwise.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <boost/asio.hpp>

#include "base/convert.h"
#include "base/json.h"
#include "config/config_manager.h"
#include "engine/deployment_settings.h"
#include "engine/headless_host.h"
#include "engine/runtime.h"
#include "item_config.h"
#include "net/connect_manager.h"
#include "net/tcp_socket.h"

namespace {

using namespace Pexa;
using namespace Pexa::QuolvanCore;

// Stands for the game's own loading of a table's text from its assets.
std::string ReadAsset(std::string_view table) {
  static const std::map<std::string_view, std::string> assets = {
      {"ConfigLevelVar",
       "long\tdouble\tdouble\tdouble[]\r\n"
       "编号\t首项\t公差\t附加\r\n"
       "id\tFirstItem\tTolerance\tExtendArray\r\n"
       "7\t100\t10\t0#5\r\n"},
      {"ItemConfig",
       "long\tstring\tint\tenum\tint[][]\tstring[]\tdouble\tConfigLevelVar\r\n"
       "编号\t描述\t价格\t品质\t奖励\t图标\t战力\t曲线\r\n"
       "id\tdescribe\tprice\tquality\trewards\ticons\tpower\tcurve\r\n"
       "1001\tsword\t50\tRare\t1#2|3\tsword.png#sword_big.png\t@level:7\t7\r\n"},
  };
  return assets.at(table);
}

bool ReadTheItemTable() {
  RegisterTypes<ConfigLevelVar, Game::ItemConfig>();
  ConfigManager::Reset();
  const std::shared_ptr<ConfigManager> store = ConfigManager::Instance();
  store->ImportStrInfo<ConfigLevelVar>(ReadAsset("ConfigLevelVar"));
  store->ImportStrInfo<Game::ItemConfig>(ReadAsset("ItemConfig"));

  const int32_t price = store->GetConfigFromDic<Game::ItemConfig>(1001)->price;

  // A variant of the row for level 3: its level values are read at that level.
  const auto level3 = std::make_shared<LevelVaryingExtension>(std::vector<int32_t>{3});
  const double power = store->GetConfigFromDic<Game::ItemConfig>(1001, level3)->power;

  std::cout << "item 1001: price " << price << ", power at level 3 " << power << '\n';
  return price == 50 && power == 125;
}

// A game server that certifies the one client that connects and sends it command 7.
class LoopbackServer {
 public:
  LoopbackServer() {
    acceptor_.async_accept([this](boost::system::error_code error, tcp::socket socket) {
      if (error) return;
      client_ = std::move(socket);
      boost::asio::async_write(*client_, boost::asio::buffer(kFrames), [](auto&&...) {});
    });
    thread_ = std::thread([this] { io_.run(); });
  }
  ~LoopbackServer() {
    io_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int32_t Port() const { return acceptor_.local_endpoint().port(); }

 private:
  using tcp = boost::asio::ip::tcp;

  // Each frame is a 4-byte big-endian length and its body. The certify frame holds the seeds of
  // the client's two key streams; the message is command 7, number 1, no flags and its payload.
  static constexpr std::array<uint8_t, 28> kFrames = {
      0, 0, 0, 8,  0, 0, 0, 1, 0, 0,   0,   2,  //
      0, 0, 0, 12, 0, 7, 0, 1, 0, 'w', 'e', 'l', 'c', 'o', 'm', 'e'};

  boost::asio::io_context io_;
  tcp::acceptor acceptor_{io_, {boost::asio::ip::address_v4::loopback(), 0}};
  std::optional<tcp::socket> client_;
  std::thread thread_;
};

bool TalkToTheServer(Engine::Runtime& runtime, const Engine::Host& host) {
  LoopbackServer server;
  std::vector<std::string> received;

  Connect::CreatorConnect = [](const std::string& host, int32_t port) {
    return std::make_shared<WechatGameCore::ProxyTcpSocket>(host, port);
  };
  DataAccess::ReceiveSendHandler = [&](int32_t cmd, int32_t number,
                                       const std::optional<Bytes>& payload, int32_t sign) {
    received.push_back(std::to_string(cmd) + "/" + std::to_string(number) + "/" +
                       (payload ? std::string(AsText(*payload)) : "") + "/" + std::to_string(sign));
  };
  ConnectManager::manager().init();

  std::shared_ptr<Connect> link =
      ErlConnectFactory::GetInstance()->openConnect("127.0.0.1", server.Port());
  link->ConnetSign = 1;
  link->OpenConnet(0);

  // The game's frame loop, for at most ten seconds.
  for (int frame = 0; frame < 600 && received.size() < 2; ++frame) {
    runtime.RunFrame();
    ConnectManager::manager().Update(static_cast<float>(host.MonotonicSeconds()));
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  ErlConnectFactory::GetInstance()->closeAllConnects();
  DataAccess::ReceiveSendHandler = nullptr;
  Connect::CreatorConnect = nullptr;

  // The ready notice after certification, then the server's message.
  for (const std::string& message : received) std::cout << "received " << message << '\n';
  return received == std::vector<std::string>{"0/0//1", "7/1/welcome/1"};
}

}  // namespace

int main() {
  // The deployment's secrets and addresses, which a game reads from a settings file of its own.
  AssignFromJson(TypeOf<Engine::DeploymentSettings>(), Engine::Settings(),
                 ParseJson(R"({"maxFrameBytes": 1048576})"));

  // What the device gives. A game on a phone or a desktop derives a host of its own.
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "outside-game";
  Engine::HeadlessHost host({.persistent_data_folder = data, .app_name = "Outside"});
  Engine::Runtime runtime(host);

  const bool read = ReadTheItemTable();
  const bool talked = TalkToTheServer(runtime, host);
  return read && talked ? 0 : 1;
}
