// The process-wide pieces around the game-server links: the connection manager that the game
// pumps once a frame, the registry of links, and DataAccess, through which every codec link's
// messages reach the script side's receive handler and the script side sends by link sign.
// Everything here is for the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/run_state.h"
#include "net/connect.h"
#include "net/erl_connect.h"

namespace Pexa {

// The script side's receive handler; `port` carries the message number.
using ReceiveSendCallBack =
    std::function<void(int32_t cmd, int32_t port, const std::optional<Bytes>& obj, int32_t sign)>;
// The fight callback.
using StartFight = std::function<void(int32_t number, const std::optional<Bytes>& arg)>;

// A list of links, with lookups by sign or by address, and the per-frame pump over all of them.
class ConnectFactory {
 public:
  virtual ~ConnectFactory() = default;

  // The newest Active link with this sign. Walking from the newest, it removes every link that is
  // not Active, still connecting ones too, with a Warning; they are not disposed.
  std::shared_ptr<Connect> checkInstance(int32_t sign);
  std::shared_ptr<Connect> GetConnect(int32_t sign) { return checkInstance(sign); }
  // The newest Active link to this address and port; inactive links met on the way are disposed
  // and removed.
  std::shared_ptr<Connect> checkInstance(const std::string& localAddress, int32_t localPort);
  // The Active link to the address, or a new one from CreateConnect.
  std::shared_ptr<Connect> getConnect(const std::string& localAddress, int32_t localPort);
  // Logs, opens through openConnect and lists the link once.
  std::shared_ptr<Connect> CreateConnect(const std::string& localAddress, int32_t localPort);
  // A plain link, opened at once and not listed.
  virtual std::shared_ptr<Connect> openConnect(const std::string& localAddress, int32_t localPort);
  // Removes the first occurrence of the link; nothing else.
  void removeConnect(const std::shared_ptr<Connect>& connect);
  // Closes and removes the Active links to the address; removes inactive links of any address.
  void closeConnect(const std::string& localAddress, int32_t localPort);
  void closeAllConnects();

  // Pumps every link, newest first. A handler may close, remove or open links: a link removed
  // during the walk is not pumped any more, one added waits for the next frame. What a link's
  // pump throws ends the walk and passes to the caller.
  void Receive();
  void run() { Receive(); }

  // Oldest first. The script side may read and replace it.
  std::vector<std::shared_ptr<Connect>> connectArray;
};

// The registry that the game uses: its links are codec links bound to DataAccess.
class ErlConnectFactory : public ConnectFactory {
 public:
  static const std::shared_ptr<ErlConnectFactory>& GetInstance();

  // Closes the links to the address first, then lists a new codec link, not yet opened.
  std::shared_ptr<Connect> openConnect(const std::string& localAddress, int32_t localPort) override;
};

// The one connection manager.
class ConnectManager {
 public:
  // The debug drop switch: received messages are dropped at 1 and 3; sends by sign and connect
  // successes at 2 and 3. Any thread may read it.
  static inline std::atomic<int32_t> TestDisconnect = 0;
  static inline const Engine::RestoredAtEnd kept{TestDisconnect};

  static ConnectManager& manager();

  // Attaches the registry, once.
  void init();
  // Keeps the time, then pumps the registry; what a link's pump throws is logged as an Error and
  // ends the pump for this frame.
  void Update(float time);
  void RegisterFight(StartFight callback, int32_t msign);
  void CancellFight();

  // The engine's unscaled real time since start, in seconds, as last given to Update: the core
  // library's value, which its server-time clock reads. Any thread.
  static float RealtimeSinceStartup();
  static void SetRealtimeSinceStartup(float value);

  std::shared_ptr<ConnectFactory> factory;
  StartFight FightCallBack;
  bool RegisterNumber = false;
  int32_t sign = 1;
};

// The PortHandler of every codec link that ErlConnectFactory makes.
class DataAccess : public PortHandler {
 public:
  static constexpr int32_t TIMEOUT = 12;
  static constexpr int32_t DELAY = 1;

  // The script side's receive handler; messages are dropped while there is none.
  static inline ReceiveSendCallBack ReceiveSendHandler;
  static inline const Engine::RestoredAtEnd kept{ReceiveSendHandler};

  static const std::shared_ptr<DataAccess>& getInstance();

  // Drops the message while TestDisconnect is 1 or 3; gives it to the fight callback when one is
  // registered for the link's sign, then to ReceiveSendHandler. Throws StateError when a fight is
  // registered without a callback.
  void PBReceive(Connect& connect, int32_t cmd, int32_t number,
                 const std::optional<Bytes>& messag) override;
  void PBAccess(ErlConnect& connect, int32_t cmd, int32_t mumber, ByteView PbMessage);
  // Sends through the newest Active link of the sign, with its default flags; dropped when there
  // is none, or while TestDisconnect is above 1.
  static void AccessByLua(int32_t cmd, int32_t generalNumber, ByteView pb, int32_t sign);
};

namespace QuolvanCore::ErlDef {
inline constexpr int32_t TESTDISCONNECT_SETTIMEOUT_SID = 991;
inline constexpr int32_t R_TIMEOUT_TIMER_SID = 992;
inline constexpr int32_t SETTIMEOUT_SID = 993;
}  // namespace QuolvanCore::ErlDef

namespace NetDef {
enum class ReceiveFunState : int32_t { Ok = 0, Error = 1, SystemError = 2 };
enum class SendType : int32_t { SendNoReSend = 0, SendLogin = 1, SendNormal = 2 };
}  // namespace NetDef

}  // namespace Pexa
