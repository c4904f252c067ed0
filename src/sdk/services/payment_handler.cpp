#include "sdk/services/payment_handler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "engine/console.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/foundation/device_helpers.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_utils.h"

namespace Pexa::PexaSpace {
namespace {

namespace Code = PexaSDKCode;
namespace Inner = PexaSDKInnerCode;

constexpr std::string_view kCreateOrderFail = "CREATE_ORDER_FAIL";

// The order id of an order answer: a text, or an integer as its text. None when it has neither.
std::optional<std::string> OrderIdOf(const Json& data) {
  const Json& id = Member(data, "order_id");
  if (id.is_string() && !id.get<std::string>().empty()) return id.get<std::string>();
  if (id.is_number_integer()) return TextOf(id);
  return std::nullopt;
}

Json ProductListText(Json goods) {
  Json wrapped = Json::object();
  wrapped["product_list"] = std::move(goods);
  return wrapped;
}

}  // namespace

PaymentHandler::PaymentHandler(std::shared_ptr<IChannel> channel)
    : _channel(std::move(channel)), interceptor_([this](int32_t code, const std::string& text) {
        return PaymentInterceptor(code, text);
      }) {
  PexaListenerHandler::Instance().SetInterceptor(
      interceptor_, {Code::Get_Product_List_Suc, Code::Get_Product_List_Fail, Code::Pay_Suc,
                     Code::Pay_Fail, Inner::Get_Product_List_Entity_Result});
}

PaymentHandler::~PaymentHandler() {
  PexaListenerHandler::Instance().RemoveInterceptor(interceptor_);
}

void PaymentHandler::GetProductList(const std::string& langCode,
                                    const std::optional<std::string>& currencyCode) {
  if (!PexaSDKCache::IsChannelLogin() || IsBlank(PexaSDKCache::server_id)) {
    return Report(Code::Get_Product_List_Fail, "NEED_LOGIN");
  }
  Json params = Json::object();
  params["server_id"] = PexaSDKCache::server_id;
  params["lang_code"] = langCode;
  if (currencyCode) params["currency"] = *currencyCode;
  PostService(
      {.url = PexaSDKUrls::Get_Product_List_Url,
       .params = std::move(params),
       .showLoading = true,
       .onAnswer =
           [this](const PexaNetworkBean& bean, const std::string&) {
             if (!bean.IsSuccess()) return Report(Code::Get_Product_List_Fail, bean.Msg);
             const Json& goods = Required(DataOf(bean), "product_list");
             if (!goods.is_array()) throw FormatError("\"product_list\" is no list");
             PexaSDKCache::Product_List = ToJsonText(goods);
             if (!_channel) throw StateError("no channel takes the goods list");
             _channel->DealProductList(ToJsonText(ProductListText(goods)));
           },
       .onError = [](const std::string& error) { Report(Code::Get_Product_List_Fail, error); },
       .onBroken =
           [](const std::exception& error) {
             Log::e(std::string("goods answer unusable: ") + error.what());
             Report(Code::Get_Product_List_Fail, std::string(PexaNetworkBean::kUnreadable));
           },
       .owner = life_.Watch()});
}

Json PaymentHandler::MergeStoreData(const Json& goods, const Json& storeData) {
  if (!goods.is_array() || !storeData.is_array()) throw FormatError("the goods are no list");
  if (!std::ranges::all_of(storeData, &Json::is_object)) {
    throw FormatError("a store entry is no object");
  }
  Json merged = goods;
  for (Json& entry : merged) {
    const std::string productId = TextOf(Required(entry, "product_id"));
    const auto store = std::ranges::find_if(storeData, [&](const Json& item) {
      return TextOf(Member(item, "productId")) == productId;
    });
    if (store == storeData.end()) continue;
    Json local = *store;
    local.erase("productId");
    entry["local"] = std::move(local);
  }
  return merged;
}

void PaymentHandler::Pay(std::shared_ptr<PexaPayInfo> payInfo) {
  PexaUtils::checkNotNullParameter(payInfo, "payInfo");
  if (!_channel) return;
  if (!PexaSDKCache::IsChannelLogin()) return Report(Code::Pay_Fail, "NEED_LOGIN");
  const Json goods = ParseJson(PexaSDKCache::Product_List);
  if (!payInfo->Id || IsBlank(*payInfo->Id)) {
    Log::e("支付失败，商品id不存在1");
    return Report(Code::Pay_Fail, "PRODUCT_INVALID");
  }
  if (!goods.is_array()) throw FormatError("no goods list was fetched");
  const auto entry = std::ranges::find_if(
      goods, [&](const Json& item) { return TextOf(Member(item, "id")) == *payInfo->Id; });
  if (entry == goods.end()) {
    Log::e("支付失败，商品id不存在2");
    Engine::Console::Log("payInfo.Id=" + *payInfo->Id);
    return Report(Code::Pay_Fail, "PRODUCT_INVALID");
  }
  payInfo->Price = IntegerOf(*entry, "price");
  payInfo->ProductId = TextOf(Required(*entry, "product_id"));
  payInfo->ProductName = TextOf(Required(*entry, "name"));
  payInfo->ProductDesc = TextOf(Required(*entry, "desc"));
  payInfo->Currency = TextOf(Required(*entry, "currency"));
  CreateOrder(payInfo, *entry);
}

void PaymentHandler::CreateOrder(const std::shared_ptr<PexaPayInfo>& payInfo,
                                 const Json& productDic) {
  const PexaRoleInfo* role = payInfo->RoleInfo.get();
  if (!role) throw StateError("the payment has no role");
  const std::optional<Json> channelParams = _channel->GetSDKExtension();
  Json extension = PexaUtils::GetDataCreateOrder(channelParams.value_or(Json()));
  extension["pexa_phone_device"] = PexaUtils::GetDeviceId();

  Json params = Json::object();
  params["server_id"] = role->ServerId.value_or("");
  params["server_name"] = role->ServerName.value_or("");
  params["pexa_uid"] = PexaSDKCache::pexa_uid;
  params["channel_uid"] = PexaSDKCache::channel_uid;
  params["id"] = payInfo->Id.value_or("");
  params["product_name"] = payInfo->ProductName.value_or("");
  params["product_desc"] = payInfo->ProductDesc.value_or("");
  params["price"] = payInfo->Price;
  params["currency"] = payInfo->Currency.value_or("");
  params["cp_orderid"] = payInfo->CpOrderId.value_or("");
  params["cp_extra"] = payInfo->CpExtra.value_or("");
  params["role_id"] = role->RoleId.value_or("");
  params["role_name"] = role->RoleName.value_or("");
  params["sdk_extension"] = ToJsonText(extension);

  // The answer completes the payment that asked for it, whatever came since.
  PostService({.url = PexaSDKUrls::Create_Order_Url,
               .params = PexaUtils::DeleteEmpty(params),
               .showLoading = true,
               .onAnswer =
                   [this, payInfo, productDic](const PexaNetworkBean& bean, const std::string&) {
                     if (!bean.IsSuccess()) return Report(Code::Pay_Fail, bean.Msg);
                     const Json& data = DataOf(bean);
                     const std::optional<std::string> orderId = OrderIdOf(data);
                     if (!orderId || !data.contains("extension")) {
                       throw FormatError("the order answer has no order id or extension");
                     }
                     payInfo->OrderId = orderId;
                     const Json& orderExtension = data["extension"];
                     payInfo->Extension = orderExtension.is_object()
                                              ? std::optional<Json>(orderExtension)
                                              : std::nullopt;
                     _channel->Pay(*payInfo, productDic);
                   },
               .onError =
                   [](const std::string& error) {
                     Log::i("Pay failed" + error);
                     Report(Code::Pay_Fail, error);
                   },
               .onBroken =
                   [](const std::exception& error) {
                     Engine::Console::Error(error.what());
                     Report(Code::Pay_Fail, std::string(kCreateOrderFail));
                   },
               .owner = life_.Watch()});
}

InterceptResult PaymentHandler::PaymentInterceptor(int32_t code, const std::string& text) {
  if (code != Inner::Get_Product_List_Entity_Result) return {true, code, text};
  try {
    const Json merged = MergeStoreData(ParseJson(PexaSDKCache::Product_List), ParseJson(text));
    Report(Code::Get_Product_List_Suc, ToJsonText(ProductListText(merged)));
  } catch (const std::exception& error) {
    Log::e(std::string("store data unusable: ") + error.what());
    Report(Code::Get_Product_List_Fail, std::string(PexaNetworkBean::kUnreadable));
  }
  return {false, code, text};
}

}  // namespace Pexa::PexaSpace
