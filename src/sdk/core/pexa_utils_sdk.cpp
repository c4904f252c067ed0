#include "sdk/core/pexa_utils_sdk.h"

#include "base/error.h"
#include "sdk/core/pexa_sdk_android.h"

namespace Pexa::PexaSpace::PexaUtils {
std::string encodePayParams(const PexaPayInfo& data, const Json& productDic) {
  if (!data.RoleInfo) throw ArgumentError("a payment needs the paying role");
  const PexaRoleInfo& role = *data.RoleInfo;
  const Json pay = {{"id", TextOrNull(data.Id)},
                    {"productId", TextOrNull(data.ProductId)},
                    {"productName", TextOrNull(data.ProductName)},
                    {"productDesc", TextOrNull(data.ProductDesc)},
                    {"price", data.Price},
                    {"buyNum", data.BuyNum},
                    {"coinNum", data.CoinNum},
                    {"serverId", TextOrNull(role.ServerId)},
                    {"serverName", TextOrNull(role.ServerName)},
                    {"roleId", TextOrNull(role.RoleId)},
                    {"roleName", TextOrNull(role.RoleName)},
                    {"roleLevel", TextOrNull(role.RoleLevel)},
                    {"vip", TextOrNull(role.VipLevel)},
                    {"orderId", TextOrNull(data.OrderId)},
                    {"cpExtra", TextOrNull(data.CpExtra)},
                    {"extension", data.Extension.value_or(Json())},
                    {"productInfo", ToJsonText(productDic)}};
  return ToJsonText(pay);
}

std::string encodeGameData(const PexaRoleInfo& data) {
  const Json role = {{"dataType", data.ReportType},
                     {"roleId", TextOrNull(data.RoleId)},
                     {"roleName", TextOrNull(data.RoleName)},
                     {"roleLevel", TextOrNull(data.RoleLevel)},
                     {"serverId", TextOrNull(data.ServerId)},
                     {"serverName", TextOrNull(data.ServerName)},
                     {"moneyNum", data.MoneyNum},
                     {"vip", TextOrNull(data.VipLevel)},
                     {"power", TextOrNull(data.Power)},
                     {"createRoleTime", TextOrNull(data.CreateRoleTime)},
                     {"professionId", TextOrNull(data.ProfessionID)},
                     {"profession", TextOrNull(data.Profession)},
                     {"gender", TextOrNull(data.Gender)},
                     {"partyId", TextOrNull(data.PartyID)},
                     {"partyName", TextOrNull(data.PartyName)},
                     {"partyRoleId", TextOrNull(data.PartyRoleID)},
                     {"partyRoleName", TextOrNull(data.PartyRoleName)},
                     {"friends", TextOrNull(data.FriendList)}};
  return ToJsonText(role);
}

bool HasNative() { return PexaSDKAndroid().CheckChannelNative(); }

}  // namespace Pexa::PexaSpace::PexaUtils
