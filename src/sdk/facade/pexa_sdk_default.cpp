#include "sdk/facade/pexa_sdk_default.h"

#include "base/numbers.h"
#include "base/text.h"
#include "engine/console.h"
#include "engine/preferences.h"
#include "minigame/pexa_js_bridge.h"
#include "sdk/core/pexa_config.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/core/pexa_sdk_android.h"
#include "sdk/core/pexa_sdk_bridge.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/foundation/device_helpers.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/record_store.h"
#include "sdk/foundation/sdk_context.h"
#include "sdk/services/account/qv_constants.h"
#include "sdk/services/account/qv_sdk.h"
#include "sdk/ui/pexa_dialog.h"
#include "sdk/ui/pexa_tips.h"

namespace Pexa::PexaSpace {
namespace {

constexpr std::string_view kAutoLoginKey = "QV_AUTO_LOGIN";
constexpr std::string_view kReportSuc = "提交游戏数据成功！";

// A field that holds no text adds nothing to a line.
std::string Text(const OptionalText& value) { return value.value_or(""); }

// "Label=value" for each field of the role, each followed by the separator.
std::string RoleFields(const PexaRoleInfo& role, char separator) {
  const std::pair<std::string_view, std::string> fields[] = {
      {"RoleId", Text(role.RoleId)},         {"RoleLevel", Text(role.RoleLevel)},
      {"RoleName", Text(role.RoleName)},     {"ServerId", Text(role.ServerId)},
      {"ServerName", Text(role.ServerName)}, {"VipLevel", Text(role.VipLevel)},
      {"Power", Text(role.Power)},           {"CreateRoleTime", Text(role.CreateRoleTime)},
      {"Extra", Text(role.Extra)},           {"MoneyNum", std::to_string(role.MoneyNum)}};
  std::string text;
  for (const auto& [label, value] : fields) text += fmt::format("{}={}{}", label, value, separator);
  return text;
}

std::string RoleLines(const PexaRoleInfo& role) { return RoleFields(role, '\n'); }

std::string ProductLines(const PexaPayInfo& pay) {
  return fmt::format(
      "CpOrderId={}\nCpExtra={}\nBuyNum={}\nCoinNum={}\nOrderId={}\nPrice={}\nProductId={}\n"
      "ProductName={}\nProductDesc={}\n",
      Text(pay.CpOrderId), Text(pay.CpExtra), pay.BuyNum, pay.CoinNum, Text(pay.OrderId), pay.Price,
      Text(pay.ProductId), Text(pay.ProductName), Text(pay.ProductDesc));
}

// Tells the SDK's web services of a simulated payment. Its answer only goes to the console: the
// payment's result does not wait for it.
void PostPayCallback(const PexaPayInfo& pay) {
  Json params = {{"order_id", TextOrNull(pay.OrderId)}, {"money", pay.Price}};
  PexaNetwork::Instance().DoPost(
      PexaSDKUrls::Pay_Callback_Url, params,
      [](const std::string& answer) { Engine::Console::Log("pay callback: " + answer); },
      [](const std::string& error) { Engine::Console::Log("pay callback failed: " + error); }, true,
      true);
}

void PaySucceeded(const PexaPayInfo& pay) {
  PostPayCallback(pay);
  PexaSDKBridge::OnPCResult(PexaSDKCode::Pay_Suc, "PAY_SUC");
}

}  // namespace

OptionalText PexaSDKDefault::GetInitUrl() {
  const PexaConfigManager& config = PexaConfigManager::Instance();
  return fmt::format("{0}/api/p{1}/init/o_system/", config.GetDomain(), config.GetChannelId()) +
         PexaGlobal::systemTag;
}

OptionalText PexaSDKDefault::GetPexaCenterDomain() {
  Log::e("此接口不应该被调用到，请检查代码。GetPexaCenterDomain");
  throw NotImplementedError("the fallback channel has no centre domain");
}

OptionalText PexaSDKDefault::GetPexaRoleDomain() {
  Log::e("此接口不应该被调用到，请检查代码。GetPexaRoleDomain");
  throw NotImplementedError("the fallback channel has no role domain");
}

void PexaSDKDefault::InitSDK() {
  DefaultSDKImp::Init();
  PexaUtils::IsPureMiniGame(
      [] {
        PexaJsBridge::Init();
        PexaJsBridge::SetGlobalCallback(&PexaSDKDefault::OnJsGlobalCallback);
      },
      {});
}

void PexaSDKDefault::Login() { DefaultSDKImp::Login(); }

void PexaSDKDefault::Pay(const PexaPayInfo& payInfo, const Json& productDic) {
  DefaultSDKImp::Instance().Pay(payInfo, productDic);
}

std::string PexaSDKDefault::RoleText(const PexaRoleInfo& role) { return RoleFields(role, ' '); }

void PexaSDKDefault::ReportRoleInfoToChannel(const PexaRoleInfo& roleInfo) {
  Engine::Console::Log("您正在进行数据提交，数据内容：" + RoleText(roleInfo));
  PexaSDKBridge::OnPCResult(PexaSDKCode::Report_Game_Role_Info_Suc, std::string(kReportSuc));
}

bool PexaSDKDefault::Logout() {
  PexaDialog& dialog = PexaDialog::Instance();
  dialog.SetAll("EXIT_TITTLE", "确定要登出当前账号吗？", "去意已决", "留下看看");
  dialog.SetCallback(
      [] {
        Engine::GetPreferences().DeleteKey(kAutoLoginKey);
        PexaSDKBridge::OnPCResult(PexaSDKCode::Logout_Suc, "LOGOUT_SUC");
      },
      {}, {});
  dialog.Show();
  return true;
}

bool PexaSDKDefault::Exit() {
  PexaDialog& dialog = PexaDialog::Instance();
  dialog.SetAll("退出", "游戏很好玩，为什么要走呢？", "去意已决", "留下看看");
  dialog.SetCallback([] { PexaUtils::Exit(); }, {}, {});
  dialog.Show();
  return true;
}

OptionalText PexaSDKDefault::GetChannelId() { return PexaConfigManager::Instance().GetChannelId(); }

OptionalText PexaSDKDefault::ExtendFunc(std::string_view funcName, const Json& dictionary) {
  PexaSDKDefaultExtend::ExtendFunc(funcName, dictionary);
  return std::nullopt;
}

void PexaSDKDefault::DealProductList(std::string_view data) {
  PexaSDKBridge::OnPCResult(PexaSDKCode::Get_Product_List_Suc, std::string(data));
}

std::string PexaSDKDefault::GetDebugConfig(std::string_view key) {
  return PexaSDKAndroid::ReadDebugConfig(key);
}

void PexaSDKDefault::OnJsGlobalCallback(const std::optional<std::string>& funcName,
                                        const std::optional<std::string>& err,
                                        const std::optional<std::string>& msg) {
  Log::i("ExtendFunc call msg:" + msg.value_or(""));
  const Json message = {{"func_name", TextOrNull(funcName)},
                        {"result", TextOrNull(msg)},
                        {"methodName", TextOrNull(funcName)},
                        {"data", TextOrNull(msg)}};
  Report(err ? PexaSDKCode::Extend_Fuc_Fail : PexaSDKCode::Extend_Fuc_Suc, ToJsonText(message));
}

void PexaSDKDefaultExtend::ExtendFunc(std::string_view funcName, const Json& dictionary) {
  const std::string json = ToJsonText(dictionary);
  std::string text = funcName == "此处是扩展方法名"
                         ? std::string("此处是该扩展方法的模拟返回值")
                         : fmt::format("调用扩展方法【{0}】成功，参数列表：{1}", funcName, json);
  if (handler) text = handler(funcName, dictionary, json);
  Report(PexaSDKCode::Extend_Fuc_Suc, std::move(text));
}

void DefaultSDKImp::Init() {
  QVSDKSpace::QVSDKCallback callbacks;
  callbacks.onInitSuc = [] { PexaSDKBridge::OnPCResult(PexaSDKCode::Init_Suc, "INIT_SUC"); };
  callbacks.onInitFail = [] { PexaSDKBridge::OnPCResult(PexaSDKCode::Init_Fail, "INIT_FAIL"); };
  callbacks.onLoginSuc = [](const std::string& phone, const std::string& uid,
                            const std::string& token) {
    const Json login = {{"username", phone}, {"uid", uid}, {"token", token}};
    PexaSDKBridge::OnPCResult(PexaSDKCode::Login_Suc, ToJsonText(login));
  };
  callbacks.onLoginFail = [](const std::string& msg) {
    PexaSDKBridge::OnPCResult(PexaSDKCode::Login_Fail, msg);
  };
  // The module reports its start only the first time, and a channel answers every start.
  const bool started = QVSDKSpace::QVSDK::GetInstance().isInited;
  QVSDKSpace::QVSDKInterface::Instance().init(PexaSDKDefault::kAccountPid, "",
                                              std::move(callbacks));
  if (started) PexaSDKBridge::OnPCResult(PexaSDKCode::Init_Suc, "INIT_SUC");
}

void DefaultSDKImp::Login() {
  if (!PexaSDKUrls::KD_Login_Url.empty()) {
    QVSDKSpace::QVConstants::SetBaseUrl(PexaSDKUrls::KD_Login_Url);
  }
  QVSDKSpace::QVSDKInterface::Instance().login();
}

std::optional<std::string> DefaultSDKImp::YuanText(std::string_view fen) {
  const std::optional<int64_t> price = TryParseNumber<int64_t>(fen);
  if (!price || *price < 0) return std::nullopt;
  std::string text = std::to_string(*price / 100);
  if (const int64_t cents = *price % 100; cents != 0) {
    text += fmt::format(".{:02}", cents);
    if (text.ends_with('0')) text.pop_back();
  }
  return text;
}

void DefaultSDKImp::Pay(const PexaPayInfo& payInfo, const Json& productDic) {
  auto pay = std::make_shared<const PexaPayInfo>(payInfo);
  cachePayInfo = pay;
  if (CurrentSdkContext()->IsDebug()) return ShowPay(payInfo, productDic);

  const Json& name = Member(productDic, "name");
  const std::optional<std::string> yuan = YuanText(TextOf(Member(productDic, "price")));
  if (!yuan || name.is_null()) {
    Log::e("the product has no usable price or name: " + ToJsonText(productDic));
    PexaSDKBridge::OnPCResult(PexaSDKCode::Pay_Fail, "PRODUCT_INVALID");
    return Hide();
  }
  PexaConfirmDialog::Instance().SetTips(
      fmt::format("确定花费{}元购买{}？", *yuan, TextOf(name)),
      [] {
        PexaSDKBridge::OnPCResult(PexaSDKCode::Pay_Fail, "PAY_CANCEL");
        PexaTips::Instance().ShowTips("PAY_CANCEL");
      },
      [pay] {
        PaySucceeded(*pay);
        PexaTips::Instance().ShowTips("PAY_SUC");
      });
  Hide();
}

void DefaultSDKImp::ShowOnly(Engine::SceneObject& panel) {
  for (Engine::SceneObject* each : {loginPanel, payPanel, reportPanel}) {
    each->SetActive(each == &panel);
  }
}

void DefaultSDKImp::ShowPay(const PexaPayInfo& payInfo, const Json& /*productDic*/) {
  ShowOnly(*payPanel);
  productInfo->text = "您正在进行购买操作，购买商品信息如下：\n" + ProductLines(payInfo) +
                      "\n角色信息如下：\n" +
                      (payInfo.RoleInfo ? RoleLines(*payInfo.RoleInfo) : std::string());
  payTextPanel->normalized_position = {0, 1};
}

void DefaultSDKImp::ShowReport(const PexaRoleInfo& roleInfo) {
  ShowOnly(*reportPanel);
  reportInfo->text = "您正在进行数据提交，数据内容如下：：\n" + RoleLines(roleInfo);
  reportTextPanel->normalized_position = {0, 1};
}

void DefaultSDKImp::Hide() {
  for (Engine::SceneObject* each : {loginPanel, payPanel, reportPanel}) each->SetActive(false);
  DestroySelf();
}

void DefaultSDKImp::OnClickPay() {
  if (cachePayInfo) PaySucceeded(*cachePayInfo);
  Hide();
}

void DefaultSDKImp::OnClickCancelPay() {
  PexaSDKBridge::OnPCResult(PexaSDKCode::Pay_Fail, "PAY_CANCEL");
  Hide();
}

void DefaultSDKImp::OnClickReport() {
  PexaSDKBridge::OnPCResult(PexaSDKCode::Report_Game_Role_Info_Suc, std::string(kReportSuc));
  Hide();
}

void DefaultSDKImp::OnClickLogin() {
  const std::string phone(Trim(phoneText->Text()));
  const std::string password(Trim(pwdText->Text()));
  if (phone.empty() || password.empty()) {
    PexaDialog& dialog = PexaDialog::Instance();
    dialog.SetAll("提示", "账号或密码不能为空！", "取消", "确定");
    dialog.Show();
    return;
  }
  PexaPrefs::Instance().SetString(kPhoneKey, phoneText->Text());
  const Json login = {{"uid", PexaUtils::MD5(phoneText->Text())},
                      {"token", PexaUtils::MD5(pwdText->Text())}};
  PexaSDKBridge::OnPCResult(PexaSDKCode::Login_Suc, ToJsonText(login));
  Hide();
}

void DefaultSDKImp::OnCreate() {
  PexaSingleUI::OnCreate();
  Engine::SceneObject& view = Owner();
  loginPanel = &view.At("LoginPanel");
  phoneText = &view.At<Engine::InputField>("LoginPanel/PhoneLine/PhoneInput");
  pwdText = &view.At<Engine::InputField>("LoginPanel/PwdLine/PwdInput");
  loginBt = &view.At<Engine::Button>("LoginPanel/Button");
  payPanel = &view.At("PayPanel");
  payTextPanel = &view.At<Engine::ScrollView>("PayPanel/TextPanel");
  productInfo = &view.At<Engine::Text>("PayPanel/TextPanel/Text");
  payBt = &view.At<Engine::Button>("PayPanel/PayConfirm");
  cancelBt = &view.At<Engine::Button>("PayPanel/CancelBt");
  reportPanel = &view.At("ReportPanel");
  reportTextPanel = &view.At<Engine::ScrollView>("ReportPanel/TextPanel");
  reportInfo = &view.At<Engine::Text>("ReportPanel/TextPanel/Text");
  reportBt = &view.At<Engine::Button>("ReportPanel/Button");
}

void DefaultSDKImp::OnStart() {
  loginBt->on_click.Add([this] { OnClickLogin(); });
  payBt->on_click.Add([this] { OnClickPay(); });
  cancelBt->on_click.Add([this] { OnClickCancelPay(); });
  reportBt->on_click.Add([this] { OnClickReport(); });
}

}  // namespace Pexa::PexaSpace
