// The SDK's service handler for the game servers and the user's roles on them: the user's recent
// servers and roles joined with those servers' states (2301), the server list, optionally joined
// with the user's roles (1201), the state of chosen servers (2001) and their character counts
// (2501), which it remembers for a minute. The last answers of the two role requests stay in the
// preferences, per user, and answer when a later request fails. Its interceptor keeps the latest
// server list in the login-state cache.
//
// Main thread. Made once by the SDK's implementation, which holds it for the process. Queries may
// overlap: each builds its own result.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sdk/core/pexa_listener_handler.h"
#include "sdk/core/pexa_records.h"
#include "sdk/services/service_call.h"

namespace Pexa::PexaSpace {

class IServerInfo {
 public:
  virtual ~IServerInfo() = default;
  // 2301 or 2302 later.
  virtual void GetRecentServerAndRole() = 0;
  // 1201 or 1202 later.
  virtual void GetServerList(bool getRoleInfo) = 0;
  // 2001 or 2002 later. At most four of the other ids are asked for.
  virtual void GetServer(const std::string& serverId, std::span<const std::string> otherIds) = 0;
  // 2501 or 2502 later. Removes the absent and empty ids from the caller's list.
  virtual void GetServerCharNum(std::vector<OptionalText>& serverIds) = 0;
  // Forgets both stored role answers of the current user.
  virtual void DeleteRoleInfoCache() = 0;
};

class ServerInfoHandler : public IServerInfo {
 public:
  // How long character counts are remembered, in milliseconds.
  static constexpr int64_t kCharNumLifetime = 60'000;
  // How many ids beside the first one GetServer asks for.
  static constexpr size_t kMaxOtherIds = 4;

  // Registers the interceptor for 1201, 2301, 2302, 1202, 2501, 2502, 2001, 2002 and the inner
  // codes 50301, 50302, 50401, 50402.
  ServerInfoHandler();
  ~ServerInfoHandler() override;
  ServerInfoHandler(const ServerInfoHandler&) = delete;
  ServerInfoHandler& operator=(const ServerInfoHandler&) = delete;

  void GetRecentServerAndRole() override;
  void GetServerList(bool getRoleInfo) override;
  void GetServer(const std::string& serverId, std::span<const std::string> otherIds) override;
  void GetServerCharNum(std::vector<OptionalText>& serverIds) override;
  void DeleteRoleInfoCache() override;

  // The JSON text of the latest expanded server list.
  const std::string& ServerListText() const { return server_list; }

  // The state of one query of each kind.
  struct RecentAnswer;
  struct ServerListQuery;

 private:
  void OnRecentAnswer(const std::string& uid, const std::string& text);
  void OnRecentFailed(const std::string& uid, bool transport);
  void AskRecentStates(const std::shared_ptr<RecentAnswer>& recent);
  void OnServerListAnswer(const std::string& uid, bool getRoleInfo, const PexaNetworkBean& bean);
  void AskUserRoles(std::shared_ptr<ServerListQuery> query);
  void OnUserRolesFailed(const std::shared_ptr<ServerListQuery>& query);
  static void FinishServerList(ServerListQuery& query, const std::string& text);
  static InterceptResult ServerInfoInterceptor(int32_t code, const std::string& text);

  std::string server_list;
  std::vector<std::string> _cachedServerIds;
  std::string _serverCharNumCache;  // for _cachedServerIds
  int64_t _lastSavingTime = 0;
  Interceptor interceptor_;
  LifeToken life_;
};

}  // namespace Pexa::PexaSpace
