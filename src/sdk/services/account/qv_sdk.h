// The entry of the account module: a self-contained client of the phone-and-password account
// service, with views of its own. Its caller initialises it once with a product id and a record
// of callbacks, asks it to log in, and hears of the outcome only through those callbacks. Logs go
// to the engine console. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/run_state.h"

namespace Pexa::QVSDKSpace {

// What the module tells its caller. It calls only the first three: onInitSuc during the first
// init; after that every login attempt ends in exactly one of onLoginSuc, when the success tip
// has closed, and onLoginFail("登录取消"), when the user cancels. An empty callback is skipped.
struct QVSDKCallback {
  std::function<void()> onInitSuc;
  std::function<void()> onInitFail;
  std::function<void(const std::string& phone, const std::string& uid, const std::string& token)>
      onLoginSuc;
  std::function<void(const std::string& msg)> onLoginFail;
  std::function<void(const std::string& money)> onGetBalanceSuc;
  std::function<void(const std::string& msg)> onGetBalanceFail;
  std::function<void(const std::string& orderId)> onChargeSuc;
  std::function<void(const std::string& msg)> onChargeFail;
};

// The last successful login, until the engine ends. The token is never logged.
namespace QVUser {
inline std::string phone;
inline std::string uid;
inline std::string token;
inline const Engine::RestoredAtEnd kept{phone, uid, token};
}  // namespace QVUser

class QVSDK {
 public:
  static QVSDK& GetInstance();

  // Reports onInitSuc the first time; later calls log "QVSDK is inited" and report nothing.
  void Init();

  bool isInited = false;
  QVSDKCallback callbacks;

 private:
  friend class Engine::PerRun<QVSDK>;
  QVSDK() = default;
};

class QVSDKInterface {
 public:
  static QVSDKInterface& Instance();

  // Keeps the product id and the callbacks, replacing earlier ones, builds a new account canvas
  // and initialises the core. `mark` is not used.
  void init(std::string_view pid, std::string_view mark, QVSDKCallback callbacks);

  // Opens the login view, made from its template when there is none; an open one stays as it
  // is. Before init it only logs "Please call init first!". Throws what the engine throws for a
  // template that is missing or wrong.
  void login();

  const std::string& getPid() const { return pid; }

 private:
  friend class Engine::PerRun<QVSDKInterface>;
  QVSDKInterface() = default;

  std::string pid;
  QVSDK* core = nullptr;
};

// Records that the module declares for a payment and a role report, and which nothing makes.
struct QVRoleInfo {
  static constexpr int32_t SELECT_SERVER = 0;
  static constexpr int32_t CREATE_ROLE = 1;
  static constexpr int32_t ENTER_GAME = 2;
  static constexpr int32_t LEVEL_UP = 3;
  static constexpr int32_t EXIT_GAME = 4;

  std::string RoleId;
  std::string RoleLevel;
  std::string RoleName;
  std::string ServerId;
  std::string ServerName;
  std::string VipLevel;
  std::string Power;
  std::string CreateRoleTime;
  std::string Extra;
  int32_t ReportType = 0;
};

struct QVChargeInfo {
  int32_t BuyNum = 0;
  int32_t CoinNum = 0;
  int32_t Price = 0;
  int32_t Ratio = 0;
  std::string CpOrderId;
  std::string Extension;
  std::string OrderId;
  std::string ProductId;
  std::string ProductDesc;
  std::string ProductName;
  std::string itemId;
  bool isPro = false;
  QVRoleInfo roleInfo;
};

enum class QVPayChannel : int32_t { Ali = 0, WX = 1, Steam = 2 };

}  // namespace Pexa::QVSDKSpace
