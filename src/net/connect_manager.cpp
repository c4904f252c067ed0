/*
 * Keeps the list of links, pumps them and carries messages between them and the script side.
 * ConnectManager::Update stores the time and calls the registry's Receive, which pumps the listed
 * links; a codec link's pump calls DataAccess::PBReceive, which serves the fight callback and then
 * the receive handler. In the other direction, AccessByLua finds a link by its sign and sends
 * through it. Until factory is set, which init does, Update only keeps the time. The lookups also
 * tidy the list, so even a search can shorten connectArray.
 */
#include "net/connect_manager.h"

#include <algorithm>

#include <boost/container/small_vector.hpp>

#include "base/error.h"
#include "core/log.h"
#include "core/log_text.h"
#include "core/realtime.h"
#include "engine/run_state.h"

namespace Pexa {

namespace Log = QuolvanCore::Log;

namespace {

bool Listed(const std::vector<std::shared_ptr<Connect>>& links, const Connect* link) {
  return std::ranges::any_of(links, [link](const auto& listed) { return listed.get() == link; });
}

// A copy, newest first, so that the walk may change the list. A game has a few links, so the
// copy that the pump makes every frame allocates nothing.
boost::container::small_vector<std::shared_ptr<Connect>, 8> NewestFirst(
    const std::vector<std::shared_ptr<Connect>>& links) {
  // The copied shared pointers also keep a link alive until the walk ends, even when a handler has
  // removed it from the list.
  return {links.rbegin(), links.rend()};
}

}  // namespace

std::shared_ptr<Connect> ConnectFactory::checkInstance(int32_t sign) {
  for (const std::shared_ptr<Connect>& link : NewestFirst(connectArray)) {
    if (link->Active()) {
      // The walk ends at the first match, so inactive links older than it stay listed. With A
      // inactive, B matching and C inactive, oldest first, C is removed, B is returned and A
      // remains.
      if (link->ConnetSign == sign) return link;
    } else {
      Log::Warning("CheckInstance >>> LocalAddress: ", link->LocalAddress());
      removeConnect(link);
    }
  }
  return nullptr;
}

std::shared_ptr<Connect> ConnectFactory::checkInstance(const std::string& localAddress,
                                                       int32_t localPort) {
  for (const std::shared_ptr<Connect>& link : NewestFirst(connectArray)) {
    if (link->Active()) {
      if (link->isSameConnect(localAddress, localPort)) return link;
    } else {
      Log::Warning("CheckInstance >>> LocalAddress: ", link->LocalAddress());
      link->Dispose();
      removeConnect(link);
    }
  }
  return nullptr;
}

std::shared_ptr<Connect> ConnectFactory::getConnect(const std::string& localAddress,
                                                    int32_t localPort) {
  if (std::shared_ptr<Connect> link = checkInstance(localAddress, localPort)) return link;
  return CreateConnect(localAddress, localPort);
}

std::shared_ptr<Connect> ConnectFactory::CreateConnect(const std::string& localAddress,
                                                       int32_t localPort) {
  Log::Warning("CreateConnect >>> ", localAddress, "   ", localPort);
  std::shared_ptr<Connect> link = openConnect(localAddress, localPort);
  // ErlConnectFactory::openConnect lists its link itself, while the base one does not. A second
  // entry would have the link pumped twice a frame.
  if (link && !Listed(connectArray, link.get())) connectArray.push_back(link);
  return link;
}

std::shared_ptr<Connect> ConnectFactory::openConnect(const std::string& localAddress,
                                                     int32_t localPort) {
  // Has to be a shared_ptr, or open throws. The link comes back whether or not the connect
  // succeeds, since open only starts it.
  auto link = std::make_shared<Connect>();
  link->open(localAddress, localPort, 0);
  return link;
}

void ConnectFactory::removeConnect(const std::shared_ptr<Connect>& connect) {
  const auto found = std::ranges::find(connectArray, connect);
  if (found != connectArray.end()) connectArray.erase(found);
}

void ConnectFactory::closeConnect(const std::string& localAddress, int32_t localPort) {
  for (const std::shared_ptr<Connect>& link : NewestFirst(connectArray)) {
    if (!link->Active()) {
      // Only the list's hold is dropped here. The link's destructor closes its socket once nobody
      // else holds it.
      removeConnect(link);
    } else if (link->isSameConnect(localAddress, localPort)) {
      link->CloseConnect();
      removeConnect(link);
    }
  }
}

void ConnectFactory::closeAllConnects() {
  for (const std::shared_ptr<Connect>& link : NewestFirst(connectArray)) link->CloseConnect();
  connectArray.clear();
}

void ConnectFactory::Receive() {
  for (const std::shared_ptr<Connect>& link : NewestFirst(connectArray)) {
    // Looks in the live list, not the copy, because the pump of a link before this one may have
    // removed it.
    if (Listed(connectArray, link.get())) link->Receive();
  }
}

const std::shared_ptr<ErlConnectFactory>& ErlConnectFactory::GetInstance() {
  // The links of a run end with it.
  static Engine::PerRun<std::shared_ptr<ErlConnectFactory>> instance;
  std::shared_ptr<ErlConnectFactory>& factory = *instance;
  if (!factory) factory = std::make_shared<ErlConnectFactory>();
  return factory;
}

std::shared_ptr<Connect> ErlConnectFactory::openConnect(const std::string& localAddress,
                                                        int32_t localPort) {
  closeConnect(localAddress, localPort);
  // The address goes in through the constructor, so the caller can start the connect later with
  // OpenConnet, which uses the stored address and port.
  auto link = std::make_shared<ErlConnect>(localAddress, localPort);
  link->SetPortHandler(DataAccess::getInstance());
  connectArray.push_back(link);
  return link;
}

ConnectManager& ConnectManager::manager() {
  static Engine::PerRun<ConnectManager> instance;
  return *instance;
}

void ConnectManager::init() {
  if (!factory) factory = ErlConnectFactory::GetInstance();
}

void ConnectManager::Update(float time) {
  // Comes before the test for a registry, so the clock moves on even when there is nothing to
  // pump.
  SetRealtimeSinceStartup(time);
  if (!factory) return;
  try {
    factory->Receive();
  } catch (const std::exception& error) {
    Log::Error(QuolvanCore::LogText::ErrorText(error));
  }
}

// Holds one registration at a time: a second call replaces the callback and the sign of the first.
void ConnectManager::RegisterFight(StartFight callback, int32_t msign) {
  FightCallBack = std::move(callback);
  RegisterNumber = true;
  sign = msign;
}

void ConnectManager::CancellFight() {
  FightCallBack = nullptr;
  RegisterNumber = false;
  // PBReceive tests RegisterNumber before the sign, so this 0 does not match a link whose
  // ConnetSign is 0.
  sign = 0;
}

float ConnectManager::RealtimeSinceStartup() { return QuolvanCore::RealtimeSinceStartup(); }

void ConnectManager::SetRealtimeSinceStartup(float value) {
  QuolvanCore::SetRealtimeSinceStartup(value);
}

const std::shared_ptr<DataAccess>& DataAccess::getInstance() {
  static const auto instance = std::make_shared<DataAccess>();
  return instance;
}

void DataAccess::PBReceive(Connect& connect, int32_t cmd, int32_t number,
                           const std::optional<Bytes>& messag) {
  const int32_t drop = ConnectManager::TestDisconnect;
  if (drop == 1 || drop == 3) return;
  ConnectManager& manager = ConnectManager::manager();
  // With a fight registered for sign 3, a message on a link of sign 3 reaches both the fight
  // callback and the receive handler; one on a link of sign 4 reaches the handler alone.
  if (manager.RegisterNumber && manager.sign == connect.ConnetSign) {
    if (!manager.FightCallBack) throw StateError("a fight is registered without a callback");
    manager.FightCallBack(number, messag);
  }
  // A copy: the handler may replace itself.
  if (const ReceiveSendCallBack handler = ReceiveSendHandler) {
    // The sign is read afresh, so the handler gets 0 when the fight callback has disposed the
    // link.
    handler(cmd, number, messag, connect.ConnetSign);
  }
}

void DataAccess::PBAccess(ErlConnect& connect, int32_t cmd, int32_t mumber, ByteView PbMessage) {
  connect.Send(PbMessage, cmd, mumber);
}

void DataAccess::AccessByLua(int32_t cmd, int32_t generalNumber, ByteView pb, int32_t sign) {
  if (ConnectManager::TestDisconnect > 1) return;
  // The lookup removes inactive links on its way, so a send from the script side may shorten the
  // list.
  if (const std::shared_ptr<Connect> link = ErlConnectFactory::GetInstance()->checkInstance(sign)) {
    // Send is virtual: a codec link takes the last two arguments as command and number and packs a
    // frame, where a plain link takes them as index and length.
    link->Send(pb, cmd, generalNumber);
  }
}

}  // namespace Pexa
