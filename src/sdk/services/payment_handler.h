// The SDK's service handler for goods and payments. It fetches the goods list of the current game
// server and hands it to the channel, which answers with the list for the game (1501); a native
// channel first answers with the store's own product data (1505), which the handler merges into
// the list. It pays for one goods entry: it fills the game's payment record from the entry,
// creates an order at the order service and hands the record to the channel, which answers 121
// or 122.
//
// Main thread. Made once by the SDK's implementation, which holds it for the process.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sdk/core/channel.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/core/pexa_records.h"
#include "sdk/services/service_call.h"

namespace Pexa::PexaSpace {

class IPayment {
 public:
  virtual ~IPayment() = default;
  // 1501 or 1502 later; "currency" is sent only when a currency is given. Without a logged-in
  // user or a game server, 1502 "NEED_LOGIN" at once.
  virtual void GetProductList(const std::string& langCode,
                              const std::optional<std::string>& currencyCode) = 0;
  // Pays for the goods entry whose "id" is payInfo's Id; 121 or 122 later, and 122 "NEED_LOGIN"
  // at once without a logged-in user, whom the channel is not asked to pay. Fills the record's
  // price, product and currency from the entry. Throws when no goods list was fetched, when the
  // entry lacks a value it needs, when the record has no role, and when the channel gives no
  // parameters; no order is created then.
  virtual void Pay(std::shared_ptr<PexaPayInfo> payInfo) = 0;
};

class PaymentHandler : public IPayment {
 public:
  // Registers the interceptor for 1501, 1502, 121, 122 and 1505.
  explicit PaymentHandler(std::shared_ptr<IChannel> channel);
  ~PaymentHandler() override;
  PaymentHandler(const PaymentHandler&) = delete;
  PaymentHandler& operator=(const PaymentHandler&) = delete;

  void GetProductList(const std::string& langCode,
                      const std::optional<std::string>& currencyCode) override;
  void Pay(std::shared_ptr<PexaPayInfo> payInfo) override;

  // The goods list with the store's data of each entry under "local": the first store object of
  // the entry's "product_id", without its "productId". Throws FormatError for data that is no
  // list of objects and for an entry without "product_id".
  static Json MergeStoreData(const Json& goods, const Json& storeData);

 private:
  void CreateOrder(const std::shared_ptr<PexaPayInfo>& payInfo, const Json& productDic);
  InterceptResult PaymentInterceptor(int32_t code, const std::string& text);

  std::shared_ptr<IChannel> _channel;
  Interceptor interceptor_;
  LifeToken life_;
};

}  // namespace Pexa::PexaSpace
