// Puts back, when it ends, the process-wide settings that the net tests change: the deployment
// settings, the drop switch, the fight registration and the WebSocket socket's log level.
#pragma once

#include "engine/deployment_settings.h"
#include "net/connect_manager.h"
#include "net/proxy_web_socket.h"

namespace Pexa::Testing {

class RestoreSettings {
 public:
  RestoreSettings() = default;
  ~RestoreSettings() {
    Engine::Settings() = settings_;
    ConnectManager::TestDisconnect = test_disconnect_;
    ConnectManager& manager = ConnectManager::manager();
    manager.FightCallBack = std::move(fight_);
    manager.RegisterNumber = register_number_;
    manager.sign = sign_;
    WechatGameCore::ProxyWebSocket::LOG_LEVEL = log_level_;
  }
  RestoreSettings(const RestoreSettings&) = delete;
  RestoreSettings& operator=(const RestoreSettings&) = delete;

 private:
  Engine::DeploymentSettings settings_ = Engine::Settings();
  int32_t test_disconnect_ = ConnectManager::TestDisconnect;
  StartFight fight_ = ConnectManager::manager().FightCallBack;
  bool register_number_ = ConnectManager::manager().RegisterNumber;
  int32_t sign_ = ConnectManager::manager().sign;
  WechatGameCore::ProxyWebSocket::LogLevel log_level_ = WechatGameCore::ProxyWebSocket::LOG_LEVEL;
};

}  // namespace Pexa::Testing
