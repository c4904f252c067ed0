// The two records that carry the game's data into the SDK: a role, and one purchase. The game
// builds them, or hands over their JSON text, and whoever receives one may fill in its fields, so
// they travel as shared pointers. A text field of none differs from an empty one: its text form
// is "null" and its JSON form null. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace Pexa::PexaSpace {

using OptionalText = std::optional<std::string>;

// The JSON form of a text field: the string, or null for none.
inline Json TextOrNull(const OptionalText& value) { return value ? Json(*value) : Json(); }

class PexaRoleInfo {
 public:
  // The values of ReportType. The role service takes only 2, 3, 4 and 11; the channel takes all.
  static constexpr int32_t SELECT_SERVER = 1;
  static constexpr int32_t CREATE_ROLE = 2;
  static constexpr int32_t ENTER_GAME = 3;
  static constexpr int32_t LEVEL_UP = 4;
  static constexpr int32_t EXIT_GAME = 5;
  static constexpr int32_t REFRESH_INFO = 11;

  // Nineteen lines "Label: value", each ending in a line feed; none is written "null".
  std::string ToString() const;

  OptionalText RoleId;
  OptionalText RoleLevel;
  OptionalText RoleName;
  OptionalText ServerId;
  OptionalText ServerName;
  OptionalText VipLevel = "0";
  OptionalText Power = "0";
  OptionalText CreateRoleTime;
  OptionalText Extra;
  int32_t ReportType = 0;
  int64_t MoneyNum = 0;
  OptionalText Profession = "";
  OptionalText ProfessionID = "";
  OptionalText Gender = "";
  OptionalText PartyID = "";
  OptionalText PartyName = "";
  OptionalText PartyRoleID = "";
  OptionalText PartyRoleName = "";
  OptionalText FriendList = "";
};

// Decodes the JSON object of a role. Each key is read as text in the order "ReportType" (only when
// isReport), "RoleId", "RoleName", "RoleLevel", "ServerId", "ServerName", "VipLevel", "Power",
// "MoneyNum", "CreateRoleTime", "Extra"; a missing key is logged and gives the empty text, or
// keeps 0 for the two numbers. Throws FormatError for text that is not a JSON object, a null
// value, or a number that is not a decimal integer of its width.
std::shared_ptr<PexaRoleInfo> EncodeRoleInfo(std::string_view jsonData, bool isReport);

class PexaPayInfo {
 public:
  // Decodes the JSON object of a purchase: "Id", "CoinNum", "CpExtra", "CpOrderId" and "RoleInfo"
  // must be present and not null; "RoleInfo" is the JSON text of a role, held in a string, and is
  // decoded as for a payment, not a report. BuyNum is 1 whatever the JSON holds; the fields that
  // the payment handler fills stay none. Throws FormatError.
  static std::shared_ptr<PexaPayInfo> FromJson(std::string_view jsonData);

  // "Label: value" lines, the extension's entries joined by ", " and the role's whole text form
  // last.
  std::string ToString() const;

  // The purchase as a map of its fields, with the role's main fields in a nested map and the
  // extension as it is. Throws StateError without a role.
  Json ToDict() const;

  OptionalText CpOrderId;
  OptionalText CpExtra;
  int32_t BuyNum = 0;
  int32_t CoinNum = 0;
  OptionalText OrderId;
  int32_t Price = 0;
  OptionalText Currency;
  OptionalText Id;
  OptionalText ProductId;
  OptionalText ProductName;
  OptionalText ProductDesc;
  int32_t Ratio = 0;
  std::optional<Json> Extension;  // an object
  std::shared_ptr<PexaRoleInfo> RoleInfo;
};

}  // namespace Pexa::PexaSpace
