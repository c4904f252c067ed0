// The SDK's interface of data operations, and DataSDK, which carries out two of them: the server
// list and, when asked, the user's roles after it. DataSDK keeps their results in a map of its own
// and reports nothing to the result hub; its other operations do nothing. The service handlers do
// this work for the facade. Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/json.h"
#include "sdk/core/pexa_records.h"
#include "sdk/foundation/pexa_network_bean.h"
#include "sdk/services/service_call.h"

namespace Pexa::PexaSpace {

class IData {
 public:
  virtual ~IData() = default;

  virtual void GetHotUpdateInfo(const std::string& url) = 0;
  virtual void StartHotUpdate() = 0;
  virtual void GetGameResUpdataInfo(const std::string& url, const std::string& version) = 0;
  virtual void StartDownloadGameRes() = 0;
  virtual void GetHotUpdateInfo2(const std::string& url) = 0;
  virtual void StartHotUpdate2() = 0;
  virtual void GetRecentServerAndRole() = 0;
  virtual void GetServerList(bool getRoleInfo) = 0;
  virtual void GetServer(const std::string& serverId, const std::vector<std::string>& otherIds) = 0;
  virtual void GetGameNotices(const std::string& langCode) = 0;
  virtual void LoginGameServer(const std::string& serverId, const Json& loginServerExtras) = 0;
  virtual void GetProductList(const std::string& langCode, const std::string& currencyCode) = 0;
  virtual void ReportRoleInfoToGameServer(const PexaRoleInfo& roleInfo) = 0;
  virtual void UnbindCharacter(const std::string& serverId, const std::string& charId,
                               const std::string& serverPath) = 0;
  virtual void GetServerCharNum(const std::vector<std::string>& serverIds) = 0;
  virtual void GetAppInfo() = 0;
  virtual void GetInitExtraData() = 0;
  virtual void DeleteAccount() = 0;
};

class DataSDK final : public IData {
 public:
  DataSDK();

  void GetHotUpdateInfo(const std::string& /*url*/) override {}
  void StartHotUpdate() override {}
  void GetGameResUpdataInfo(const std::string& /*url*/, const std::string& /*version*/) override {}
  void StartDownloadGameRes() override {}
  void GetHotUpdateInfo2(const std::string& /*url*/) override {}
  void StartHotUpdate2() override {}
  void GetRecentServerAndRole() override {}
  // Once the channel login is complete, posts the server-list request with the loading view up;
  // with getRoleInfo its answer is followed by the user's roles.
  void GetServerList(bool getRoleInfo) override;
  void GetServer(const std::string& /*serverId*/,
                 const std::vector<std::string>& /*otherIds*/) override {}
  void GetGameNotices(const std::string& /*langCode*/) override {}
  void LoginGameServer(const std::string& /*serverId*/,
                       const Json& /*loginServerExtras*/) override {}
  void GetProductList(const std::string& /*langCode*/,
                      const std::string& /*currencyCode*/) override {}
  void ReportRoleInfoToGameServer(const PexaRoleInfo& /*roleInfo*/) override {}
  void UnbindCharacter(const std::string& /*serverId*/, const std::string& /*charId*/,
                       const std::string& /*serverPath*/) override {}
  void GetServerCharNum(const std::vector<std::string>& /*serverIds*/) override {}
  void GetAppInfo() override {}
  void GetInitExtraData() override {}
  void DeleteAccount() override {}

  bool needGetRoleInfo() const { return state->needGetRoleInfo; }
  // The JSON text of the last server list.
  const std::string& server_list() const { return state->server_list; }
  // "server_list", "rnd_num", "role_info_list" and "recent_login_server_list" of the last answers;
  // emptied by each server-list answer.
  const Json& backResult() const { return state->backResult; }

 private:
  // What the answers write.
  struct State {
    bool needGetRoleInfo = false;
    std::string server_list;
    Json backResult = Json::object();
    std::map<std::vector<std::string>, std::string> cache;
    std::vector<std::string> cacheServerIds;
    float lastSaveTime = 0;
  };

  // Fills the server list from a successful answer; answers whether the roles are to follow.
  // Throws FormatError for a success without data.
  static bool OnServerListSuc(State& state, const PexaNetworkBean& bean);
  void GetUserInfo();
  static void OnGetUserInfoSuc(State& state, const PexaNetworkBean& bean, const std::string& text);

  std::unique_ptr<State> state;
  // The requests under way answer only while this lives.
  LifeToken life_;
};

}  // namespace Pexa::PexaSpace
