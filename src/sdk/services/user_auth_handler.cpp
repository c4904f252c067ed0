/*
 * Carries a login from the stored token or the channel to the game as a chain of asynchronous
 * steps. _loginNormal picks the start, and a usable answer reaches OnChannelLoginSuc, which reads
 * it whole and then takes it through the two gates; one that needs the real-name panel waits there
 * until the panel's verdict sends the login round again. The steps share login_gate, the token in
 * the preferences, and cacheLoginData and cacheLoginToken, which supply the repeated post. Results
 * leave through Report, and UserAuthInterceptor turns the inner codes into the ones the game
 * receives.
 */
#include "sdk/services/user_auth_handler.h"

#include <exception>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/console.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/foundation/device_helpers.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/record_store.h"
#include "sdk/services/pexa_real_name.h"

namespace Pexa::PexaSpace {
namespace {

namespace Code = PexaSDKCode;
namespace Inner = PexaSDKInnerCode;

const std::string& TokenKey() { return PexaSDKCache::login_token_cache_key; }

// The SDK user whose token is stored, so that a login as another user drops it.
std::string TokenOwnerKey() { return TokenKey() + "_owner"; }

void DeleteStoredToken() {
  PexaPrefs::Instance().DeleteKey(TokenKey());
  PexaPrefs::Instance().DeleteKey(TokenOwnerKey());
}

std::string TextOrEmpty(const Json& object, std::string_view key) {
  return TextOf(Member(object, key));
}

void ShowPanel(RealNameCallbacks callbacks) {
  PexaRealName::Instance().show(std::move(callbacks.realNameSuc), std::move(callbacks.realNameFail),
                                std::move(callbacks.realNameClose));
}

}  // namespace

UserAuthHandler::UserAuthHandler(std::shared_ptr<IChannel> channel, Hooks hooks)
    : _iChannel(std::move(channel)),
      hooks_(std::move(hooks)),
      interceptor_([this](int32_t code, const std::string& text) {
        return UserAuthInterceptor(code, text);
      }) {
  // Both panel hooks are filled here, so later code calls them without a check. loginChannel may
  // stay empty and is tested where it is used.
  if (!hooks_.showRealName) hooks_.showRealName = ShowPanel;
  if (!hooks_.closeRealName) hooks_.closeRealName = &PexaRealName::remove;
  PexaListenerHandler::Instance().SetInterceptor(
      interceptor_,
      {Code::Login_Suc, Code::Switch_Account_Suc, Code::Login_Suc_To_Game, Code::Logout_Suc,
       Code::Login_Fail, Code::Unbind_Char_Suc, Code::Unbind_Char_Fail, Inner::Login_Three_SDK_Fail,
       Inner::Login_Three_Fail, Inner::Login_Three_Server_Check_Fail, Inner::Login_Block_With_FCM});
}

UserAuthHandler::~UserAuthHandler() {
  // The registered callback holds a plain pointer to this handler, so it has to be withdrawn
  // before the members go.
  PexaListenerHandler::Instance().RemoveInterceptor(interceptor_);
}

void UserAuthHandler::LoginChannel() { _loginNormal(); }

void UserAuthHandler::_loginNormal() {
  if (CheckAutoLogin()) return AutoLogin();
  if (_iChannel) _iChannel->Login();
}

// Decides from local data alone whether the automatic login is worth a request: the channel's
// switch must be "1" and a token must be stored whose expiry is far enough away. Without a channel
// the switch reads as empty, which means no. An exception also ends in false, so the channel's
// login takes over.
bool UserAuthHandler::CheckAutoLogin() {
  try {
    PexaPrefs& prefs = PexaPrefs::Instance();
    const std::string autoLogin =
        _iChannel ? _iChannel->GetPexaSDKParam(PexaSDKCache::auto_login_switch).value_or("") : "";
    Log::i("auto_login_switch==" + autoLogin);
    if (autoLogin != "1" || !prefs.HasKey(TokenKey())) return false;
    const std::string token = prefs.GetString(TokenKey(), "").value_or("");
    if (token.empty()) {
      prefs.DeleteKey(TokenKey());
      return false;
    }
    // The token is a dotted text whose second part is Base64 of a JSON object: of "a.b.c" only "b"
    // is decoded, and a text without a dot throws.
    const std::vector<std::string_view> parts = Split(token, '.');
    if (parts.size() < 2) throw FormatError("the stored login token has no second part");
    const std::string claims = PexaUtils::Base64Decode(parts[1]);
    if (claims.empty()) {
      prefs.DeleteKey(TokenKey());
      return false;
    }
    const Json object = ParseJson(claims);
    if (!object.is_object()) throw FormatError("the stored login token holds no JSON object");
    const auto exp = NumberOf<int64_t>(Required(object, "exp"));
    if (!exp) throw FormatError("the stored login token's \"exp\" is no integer");
    Log::i("AutoLogin exp={}", *exp);
    // With the clock at 1000 and the margin of 300, an "exp" of 1299 is dropped and 1300 is still
    // used. The margin keeps a token from running out while the request is under way.
    if (*exp < PexaUtils::GetTimestampWithSeconds() + kTokenMargin) {
      Log::i("AutoLogin login_token 过期");
      prefs.DeleteKey(TokenKey());
      return false;
    }
    Log::i("AutoLogin login_token 未过期，将进行自动登录");
    return true;
  } catch (const std::exception& error) {
    Log::e("CheckAutoLogin 出错！");
    Engine::Console::Error(error.what());
    return false;
  }
}

// Posts the stored token. A refusal, a failed transfer and an unusable answer all fall back to the
// channel's login, so the game hears of no failure at this point.
void UserAuthHandler::AutoLogin() {
  // The channel data of an earlier login may be another user's: nothing is posted again for this
  // one.
  cacheLoginData.reset();
  Json params = Json::object();
  params["device_id"] = PexaUtils::GetDeviceId();
  params["login_token"] = PexaPrefs::Instance().GetString(TokenKey(), "").value_or("");
  PostService({.url = PexaSDKUrls::Auto_Login_Url,
               .params = std::move(params),
               .showLoading = true,
               .onAnswer =
                   [this](const PexaNetworkBean& bean, const std::string&) {
                     // The status is tested here because OnChannelLoginSuc would report a refused
                     // token as a failed login instead of trying the channel.
                     if (!bean.IsSuccess())
                       return DropTokenAndLoginNormal("自动登录失败1，将尝试常规登录。");
                     OnChannelLoginSuc(bean, Origin::Automatic);
                   },
               .onError =
                   [this](const std::string&) {
                     DropTokenAndLoginNormal("自动登录失败3，将尝试常规登录。");
                   },
               .onBroken =
                   [this](const std::exception& error) {
                     Engine::Console::Error(error.what());
                     DropTokenAndLoginNormal("自动登录失败2，将尝试常规登录。");
                   },
               .owner = life_.Watch()});
}

void UserAuthHandler::DropTokenAndLoginNormal(std::string_view reason) {
  Log::i(reason);
  // The token must go before the login restarts: CheckAutoLogin would otherwise find it again and
  // the same automatic login would repeat without end.
  DeleteStoredToken();
  _loginNormal();
}

void UserAuthHandler::GetPexaSDKUidAndToken(const std::string& data) {
  // After a real-name verdict `data` refers to the text inside cacheLoginData itself. Assigning a
  // string to itself is harmless, but a reset() before this line would leave `data` dangling.
  cacheLoginData = data;
  const std::optional<Json> parsed = TryParseJson(data);
  if (!parsed || !parsed->is_object()) {
    Log::e("the channel's login data is no JSON object");
    return Refuse(Inner::Login_Three_Fail, "LOGIN_FAIL");
  }
  Json params = *parsed;
  params["device_id"] = PexaUtils::GetDeviceId();
  // Only the parameter names are logged; the values, which come from the channel's login, stay out
  // of the log.
  std::string names;
  for (const auto& [name, value] : params.items()) names += name + " ";
  Log::i("login params: " + names);
  PostAccountLogin(PexaSDKUrls::Login_Channel_Url, std::move(params));
}

void UserAuthHandler::PostDirectLogin() {
  Json params = Json::object();
  params["device_id"] = PexaUtils::GetDeviceId();
  params["direct_login_token"] = cacheLoginToken;
  PostAccountLogin(PexaSDKUrls::Direct_Login_Url, std::move(params));
}

void UserAuthHandler::PostAccountLogin(const std::string& url, Json params) {
  PostService({.url = url,
               .params = std::move(params),
               .showLoading = true,
               .onAnswer = [this](const PexaNetworkBean& bean,
                                  const std::string&) { OnChannelLoginSuc(bean, Origin::Account); },
               .onError = [this](const std::string& msg) { OnChannelLoginFail(msg); },
               .owner = life_.Watch()});
}

// Sorts an account answer into refusal, unusable answer or success. Every return but the last ends
// or restarts the login; CheckRealName alone carries it on.
void UserAuthHandler::OnChannelLoginSuc(const PexaNetworkBean& bean, Origin origin) {
  if (bean.Status == 1300) return Refuse(Inner::Login_Three_Server_Check_Fail, bean.Msg);
  if (!bean.IsSuccess()) return Refuse(Inner::Login_Three_Fail, bean.Msg);
  // The answer is read whole before anything is reported, so that a login ends in one result.
  Json data;
  GateInfo gates;
  try {
    data = ReadLoginAnswer(bean);
    gates = ReadGates(data);
  } catch (const std::exception& error) {
    Log::e("login answer unusable: {}", error.what());
    // An unusable automatic answer still leaves the channel's login to try. RefuseGate comes first
    // because ReadLoginAnswer may already have set the gate to Pending. Dropping the token also
    // removes one that the same answer had just stored.
    if (origin == Origin::Automatic) {
      RefuseGate();
      return DropTokenAndLoginNormal("自动登录失败2，将尝试常规登录。");
    }
    return Refuse(Inner::Login_Three_Fail, "LOGIN_FAIL");
  }
  CheckRealName(data, gates, bean);
}

Json UserAuthHandler::ReadLoginAnswer(const PexaNetworkBean& bean) {
  Json data = DataOf(bean);
  // The four required members are read into locals before the cache is touched, so an answer
  // lacking one of them throws and leaves the cached user as it was.
  const std::string gid = TextOf(Required(data, "game_id"));
  const std::string uid = TextOf(Required(data, "pexa_uid"));
  const std::string channelUid = TextOf(Required(data, "channel_uid"));
  const std::string token = TextOf(Required(data, "pexa_token"));
  // The user is not logged in until the gates are passed; another user does not inherit the game
  // server and the goods of the one before.
  PexaSDKCache::login_gate = PexaSDKCache::LoginGate::Pending;
  // This comparison needs the previous user's id, so it has to stand before pexa_uid is
  // overwritten.
  if (uid != PexaSDKCache::pexa_uid) PexaSDKCache::ForgetGameServer();
  PexaSDKCache::gid = gid;
  PexaSDKCache::pexa_uid = uid;
  PexaSDKCache::channel_uid = channelUid;
  PexaSDKCache::pexa_token = token;
  PexaSDKCache::login_token = TextOrEmpty(data, "login_token");
  // Runs after pexa_uid is set, since the token is stored with that id as its owner.
  StoreLoginToken();
  // An answer without a direct token overwrites the earlier one, so OnRealNameSuc cannot post a
  // token from a previous login.
  cacheLoginToken = TextOrEmpty(data, "direct_login_token");
  // `data` is a copy of the bean's data and is what the game gets later; the tokens are taken out
  // of it once the cache holds them.
  for (const std::string_view key : {"login_token", "pexa_token", "direct_login_token"}) {
    data.erase(key);
  }

  Json extension = Json::object();
  extension["pexa_uid"] = PexaSDKCache::pexa_uid;
  extension["pexa_token"] = PexaSDKCache::pexa_token;
  extension["pexa_sdk_version"] = PexaGlobal::GetPexaSDKVersion();
  if (data.contains("extension")) {
    // A malformed "extension" is only logged and the login goes on with the three entries set
    // above. In a good one, an entry of the same name replaces the SDK's own.
    try {
      const Json entries = ParseJson(TextOf(data["extension"]));
      if (!entries.is_object()) throw FormatError("the answer's \"extension\" is no object");
      for (const auto& [key, value] : entries.items()) extension[key] = value;
    } catch (const std::exception& error) {
      Engine::Console::Error(error.what());
    }
  }
  if (_iChannel) _iChannel->SetLoginExtension(ToJsonText(extension));
  return data;
}

// An answer with a token replaces the stored one. Without one, the stored token stays only for its
// owner: if it belongs to user 7, an answer for 7 keeps it and an answer for 8 deletes it.
void UserAuthHandler::StoreLoginToken() {
  PexaPrefs& prefs = PexaPrefs::Instance();
  if (!PexaSDKCache::login_token.empty()) {
    prefs.Insert(TokenKey(), PexaSDKCache::login_token);
    prefs.Insert(TokenOwnerKey(), PexaSDKCache::pexa_uid);
  } else if (prefs.HasKey(TokenKey()) &&
             prefs.GetString(TokenOwnerKey(), "").value_or("") != PexaSDKCache::pexa_uid) {
    DeleteStoredToken();
  }
}

// Collects the settings without changing any shared state, so a missing member is found before a
// gate acts. With "realname_switch" 1 and a flag of 0 both addresses are required; with a flag of
// 2 neither is read. "crc" is required even when the switch is 0.
UserAuthHandler::GateInfo UserAuthHandler::ReadGates(const Json& data) {
  const Json& info = Required(data, "info");
  if (!info.is_object()) throw FormatError("the answer's \"info\" is no object");
  GateInfo gates;
  if (info.contains("realname_switch")) {
    gates.realNameSwitch = IntegerOf(info, "realname_switch");
    gates.crc = TextOf(Required(info, "crc"));
    if (*gates.realNameSwitch != 0) {
      gates.flag = IntegerOf(info, "fangchenmi_flag");
      if (gates.flag <= 0) {
        gates.realNameUrl = TextOf(Required(info, "real_name_url"));
        gates.statusUrl = TextOf(Required(info, "real_name_status_url"));
      }
    }
  }
  // For any switch value but 1 the block is not even read, and the gate counts as off.
  if (info.contains("fangchenmi_switch") && IntegerOf(info, "fangchenmi_switch") == 1) {
    gates.blocked = IntegerOf(info, "fangchenmi_block") > 0;
    gates.fcmOn = true;
  }
  return gates;
}

void UserAuthHandler::CheckRealName(const Json& data, const GateInfo& gates,
                                    const PexaNetworkBean& bean) {
  // An absent switch leaves the cached real-name values as they are; a switch of 0 updates the
  // switch and crc but not the flag.
  if (gates.realNameSwitch) {
    Log::i("处理实名认证逻辑");
    PexaSDKCache::realname_switch = *gates.realNameSwitch;
    PexaSDKCache::crc = gates.crc;
    if (*gates.realNameSwitch != 0) {
      Log::i("实名认证系统开启");
      PexaSDKCache::fangchenmi_flag = gates.flag;
      if (gates.flag > 0) {
        Log::i("已完成实名认证! state:{}", gates.flag);
        return DealFCM(data, gates, bean);
      }
      PexaSDKUrls::Real_Name_URL = gates.realNameUrl;
      PexaSDKUrls::Query_Real_Name_Status_URL = gates.statusUrl;
      Log::i("show the real name panel");
      // The login pauses here with the gate still Pending, and DealFCM is not reached. After the
      // verdict a new answer runs through both gates from the start.
      return OpenRealNamePanel();
    }
  }
  Log::i("实名认证系统关闭");
  DealFCM(data, gates, bean);
}

void UserAuthHandler::DealFCM(const Json& data, const GateInfo& gates,
                              const PexaNetworkBean& bean) {
  Log::i("开始处理防沉迷逻辑");
  if (gates.fcmOn) {
    Log::i("防沉迷系统开启");
    if (gates.blocked) {
      Log::i("被防沉迷系统阻挡");
      return Refuse(Inner::Login_Block_With_FCM, bean.Msg);
    }
    Log::i("未被防沉迷系统阻挡");
  } else {
    Log::i("防沉迷系统未开启");
  }
  // The gate is set before the report, so code that reacts to the login already finds it passed.
  PexaSDKCache::login_gate = PexaSDKCache::LoginGate::Passed;
  // A separate code is needed because the interceptor takes Login_Suc for the channel's own login
  // and would post this data as a new one.
  Report(Code::Login_Suc_To_Game, ToJsonText(data));
}

void UserAuthHandler::OpenRealNamePanel() {
  Report(Inner::Real_Name_Start, "");
  // The panel's answers count once: after a verdict, later ones are dropped, and so are those of
  // a panel that an earlier login opened.
  if (realNameOpen_) *realNameOpen_ = false;
  // Each panel gets its own flag, shared with its callbacks. Clearing an old flag therefore
  // silences the old panel without touching the new one.
  auto open = std::make_shared<bool>(true);
  realNameOpen_ = open;
  try {
    ShowRealNamePanel(open);
  } catch (const std::exception& error) {
    Log::e("the real-name panel cannot open: {}", error.what());
    *open = false;
    realNameOpen_.reset();
    Refuse(Inner::Login_Block_With_FCM, "REAL_NAME_FAIL");
  }
}

void UserAuthHandler::CloseRealNamePanel() {
  if (!realNameOpen_) return;
  // The flag is cleared before the hook runs, so a close answer that the closing itself sets off
  // finds false and refuses nothing. If a verdict has already cleared it, the hook is not called.
  const bool open = std::exchange(*realNameOpen_, false);
  realNameOpen_.reset();
  if (open) hooks_.closeRealName();
}

// The passed and closed answers each take the flag with std::exchange, so whichever comes first
// wins. A refused submission leaves it true, and the user can try again in the same panel.
void UserAuthHandler::ShowRealNamePanel(const std::shared_ptr<bool>& open) {
  hooks_.showRealName(
      RealNameCallbacks{.realNameSuc = life_.Bind([this, open](int32_t, const std::string&) {
                          if (!std::exchange(*open, false)) return;
                          OnRealNameSuc();
                        }),
                        .realNameFail = life_.Bind([open](const std::string&) {
                          if (*open) Log::i("实名认证失败，继续等待用户实名成功");
                        }),
                        .realNameClose = life_.Bind([this, open] {
                          if (!std::exchange(*open, false)) return;
                          Refuse(Inner::Login_Block_With_FCM, "REAL_NAME_FAIL");
                        })});
}

void UserAuthHandler::OnRealNameSuc() {
  Report(Inner::Real_Name_Suc, "");
  // The direct token is preferred; without it the channel's data is posted again.
  if (!cacheLoginToken.empty()) return PostDirectLogin();
  if (cacheLoginData) return GetPexaSDKUidAndToken(*cacheLoginData);
  // An automatic login left no channel data to post again: the login starts anew.
  _loginNormal();
}

void UserAuthHandler::OnChannelLoginFail(const std::string& msg) {
  Refuse(Inner::Login_Three_Fail, msg);
  Log::i("OnLoginError in ChannelSDK,errorMsg=" + msg);
}

// Only a pending gate changes. If a request fails in transfer while an earlier login stands at
// Passed, that login stays passed.
void UserAuthHandler::RefuseGate() {
  if (PexaSDKCache::login_gate == PexaSDKCache::LoginGate::Pending) {
    PexaSDKCache::login_gate = PexaSDKCache::LoginGate::Refused;
  }
}

void UserAuthHandler::Refuse(int32_t code, const std::string& text) {
  RefuseGate();
  Report(code, text);
}

void UserAuthHandler::UnbindCharacter(std::string_view serverId, std::string_view roleId,
                                      std::string_view serverPath) {
  if (!PexaSDKCache::IsChannelLogin()) return Report(Code::Unbind_Char_Fail, "NEED_LOGIN");
  Json params = Json::object();
  params["server_id"] = serverId;
  params["role_id"] = roleId;
  params["notify_path"] = serverPath;
  params["channel_id"] = PexaSDKCache::channel_id;
  // The lambda captures nothing, so it can be copied into both callbacks. The service's reason
  // goes to the log, while the game gets a fixed text.
  const auto fail = [](const std::string& reason) {
    Log::w("unbind fail: " + reason);
    Report(Code::Unbind_Char_Fail, "UNBIND_CHARACTER_FAIL");
  };
  PostService({.url = PexaSDKUrls::Unbind_Char_Url,
               .params = std::move(params),
               .showLoading = true,
               .onAnswer =
                   [fail](const PexaNetworkBean& bean, const std::string&) {
                     if (!bean.IsSuccess()) return fail(bean.Msg);
                     Report(Code::Unbind_Char_Suc, "UNBIND_CHARACTER_SUC");
                   },
               .onError = fail,
               .owner = life_.Watch()});
}

// Only passes the wish on; the user's data is cleared when the channel's Logout_Suc reaches the
// interceptor.
bool UserAuthHandler::Logout() { return _iChannel && _iChannel->Logout(); }

bool UserAuthHandler::SwitchLogin() { return _iChannel && _iChannel->SwitchLogin(); }

// Decides for each registered code whether it goes on to the game, the first member of the result,
// and under which code and text. The channel's login results are held back and start the account
// login instead.
InterceptResult UserAuthHandler::UserAuthInterceptor(int32_t code, const std::string& text) {
  try {
    switch (code) {
      case Code::Switch_Account_Suc:
        // The channel has another user now: the one before is logged out of the SDK.
        CloseRealNamePanel();
        PexaSDKCache::login_gate = PexaSDKCache::LoginGate::None;
        PexaSDKCache::ForgetGameServer();
        GetPexaSDKUidAndToken(text);
        return {false, code, text};
      case Code::Login_Suc:
        GetPexaSDKUidAndToken(text);
        return {false, code, text};
      case Code::Login_Suc_To_Game:
        return {true, Code::Login_Suc, text};
      case Code::Login_Fail:
        // A failure with a token still stored is held back and the login starts once more. The
        // token is deleted first, so if the next attempt fails with none stored, the failure goes
        // through to the game.
        if (PexaPrefs::Instance().HasKey(TokenKey())) {
          DeleteStoredToken();
          hooks_.loginChannel ? hooks_.loginChannel() : LoginChannel();
          return {false, code, text};
        }
        return {true, code, text};
      case Inner::Login_Three_SDK_Fail:
      case Inner::Login_Three_Fail:
      case Inner::Login_Three_Server_Check_Fail:
      case Inner::Login_Block_With_FCM:
        return {true, Code::Login_Fail, text};
      case Code::Logout_Suc:
        CloseRealNamePanel();
        PexaSDKCache::ClearUserInfoCache();
        DeleteStoredToken();
        // Without these two a later verdict could post the logged-out user's login again.
        cacheLoginData.reset();
        cacheLoginToken.clear();
        return {true, code, text};
      default:
        return {true, code, text};
    }
  } catch (const std::exception& error) {
    Log::e("UserAuthInterceptor: {}", error.what());
    // The channel's own login data never reaches the game.
    if (code == Code::Login_Suc || code == Code::Switch_Account_Suc) {
      return {true, Code::Login_Fail, "LOGIN_FAIL"};
    }
    return {true, code, text};
  }
}

}  // namespace Pexa::PexaSpace
