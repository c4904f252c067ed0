// The helpers of PexaUtils that need the SDK's records or its channel: the JSON texts that the
// native channel receives for a payment and a role report, and whether the native SDK is there.
// Main thread.
#pragma once

#include <string>

#include "base/json.h"
#include "sdk/core/pexa_records.h"

namespace Pexa::PexaSpace::PexaUtils {

// The compact JSON of a payment for the native channel: "id", "productId", "productName",
// "productDesc", "price", "buyNum", "coinNum", the role's "serverId", "serverName", "roleId",
// "roleName", "roleLevel" and "vip", then "orderId", "cpExtra", "extension" (an object, or null)
// and "productInfo", the JSON text of productDic held in a string. Texts that are none are null.
// Throws ArgumentError for a payment without a role.
std::string encodePayParams(const PexaPayInfo& data, const Json& productDic);

// The compact JSON of a role for the native channel, "dataType" first and "friends" last; Extra
// is not sent.
std::string encodeGameData(const PexaRoleInfo& data);

// Whether the native SDK answers the Android channel's presence test; false wherever there is no
// Java side or no native SDK.
bool HasNative();

}  // namespace Pexa::PexaSpace::PexaUtils
