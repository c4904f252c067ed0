/*
 * Decodes the JSON text of a role or a purchase into a record, and writes records out again as
 * labelled text or as a JSON map. A role is read leniently, where a missing key gives an empty
 * text or leaves a number at 0, while a purchase insists on its keys. A purchase holds its role as
 * JSON text within a string, so its decoder ends by running the role decoder on that string. An
 * error is thrown before a record is returned, so no caller receives a half-filled one.
 */
#include "sdk/core/pexa_records.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers.h"
#include "sdk/foundation/pexa_utils.h"

namespace Pexa::PexaSpace {
namespace {

Json ParseObject(std::string_view jsonData, std::string_view what) {
  Json object = ParseJson(jsonData);
  if (!object.is_object()) throw FormatError("the {} is not a JSON object", what);
  return object;
}

// The text form of a member; a missing one is logged and reads as the empty text.
std::string TextAt(const Json& object, const std::string& key) {
  // A null is refused here, whereas a missing key passes on to the lookup below. The key is tested
  // first so that the object is indexed only by a key it has.
  if (object.contains(key) && object[key].is_null()) throw FormatError("\"{}\" is null", key);
  return PexaUtils::GetValueFromDic(object, key);
}

// A member that must be there and not be null.
const Json& Required(const Json& object, const std::string& key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) throw FormatError("\"{}\" is missing", key);
  return *found;
}

// The type chosen by the caller sets the range: "2147483648" is refused for CoinNum, which has 32
// bits, but fits MoneyNum, which has 64.
template <class Integer>
Integer IntegerOf(const std::string& text, std::string_view key) {
  if (const std::optional<Integer> value = TryParseNumber<Integer>(text)) return *value;
  throw FormatError("\"{}\" is not a decimal integer", key);
}

std::string Shown(const OptionalText& value) { return value.value_or("null"); }

}  // namespace

// The profession, gender, party and friend fields are not read and keep their empty defaults.
std::shared_ptr<PexaRoleInfo> EncodeRoleInfo(std::string_view jsonData, bool isReport) {
  const Json object = ParseObject(jsonData, "role");
  auto role = std::make_shared<PexaRoleInfo>();
  if (isReport) {
    if (const std::string text = TextAt(object, "ReportType"); !text.empty()) {
      role->ReportType = IntegerOf<int32_t>(text, "ReportType");
    }
  }
  role->RoleId = TextAt(object, "RoleId");
  role->RoleName = TextAt(object, "RoleName");
  role->RoleLevel = TextAt(object, "RoleLevel");
  role->ServerId = TextAt(object, "ServerId");
  role->ServerName = TextAt(object, "ServerName");
  // A missing key overwrites the record's default: without "VipLevel" the field becomes the empty
  // text, not "0". The same holds for Power.
  role->VipLevel = TextAt(object, "VipLevel");
  role->Power = TextAt(object, "Power");
  // An empty text skips the parse, which would refuse it, and leaves 0. So "" gives 0, "12" gives
  // 12 and "1.5" throws.
  if (const std::string text = TextAt(object, "MoneyNum"); !text.empty()) {
    role->MoneyNum = IntegerOf<int64_t>(text, "MoneyNum");
  }
  role->CreateRoleTime = TextAt(object, "CreateRoleTime");
  role->Extra = TextAt(object, "Extra");
  return role;
}

// Labels and arguments are matched by position alone. Two text arguments in the wrong order would
// still compile and print under each other's labels, so change both lists together.
std::string PexaRoleInfo::ToString() const {
  return fmt::format(
      "RoleId: {}\nRoleLevel: {}\nRoleName: {}\nServerId: {}\nServerName: {}\nVipLevel: {}\n"
      "Power: {}\nCreateRoleTime: {}\nExtra: {}\nReportType: {}\nMoneyNum: {}\nProfession: {}\n"
      "ProfessionID: {}\nGender: {}\nPartyID: {}\nPartyName: {}\nPartyRoleID: {}\n"
      "PartyRoleName: {}\nFriendList: {}\n",
      Shown(RoleId), Shown(RoleLevel), Shown(RoleName), Shown(ServerId), Shown(ServerName),
      Shown(VipLevel), Shown(Power), Shown(CreateRoleTime), Shown(Extra), ReportType, MoneyNum,
      Shown(Profession), Shown(ProfessionID), Shown(Gender), Shown(PartyID), Shown(PartyName),
      Shown(PartyRoleID), Shown(PartyRoleName), Shown(FriendList));
}

std::shared_ptr<PexaPayInfo> PexaPayInfo::FromJson(std::string_view jsonData) {
  const Json object = ParseObject(jsonData, "payment");
  auto pay = std::make_shared<PexaPayInfo>();
  pay->Id = TextOf(Required(object, "Id"));
  pay->BuyNum = 1;
  pay->CoinNum = IntegerOf<int32_t>(TextOf(Required(object, "CoinNum")), "CoinNum");
  pay->CpExtra = TextOf(Required(object, "CpExtra"));
  pay->CpOrderId = TextOf(Required(object, "CpOrderId"));
  const Json& role = Required(object, "RoleInfo");
  // A role given as a nested object is refused; it has to be a string that itself contains the
  // object's JSON text.
  if (!role.is_string()) throw FormatError("\"RoleInfo\" is not the JSON text of a role");
  // With false the key "ReportType" is not even looked up, so the role's ReportType stays 0.
  pay->RoleInfo = EncodeRoleInfo(role.get<std::string>(), false);
  return pay;
}

std::string PexaPayInfo::ToString() const {
  std::string extension;
  // No extension, one that is not an object and an empty one are all written "null". An extension
  // {"a": 1, "b": 2} becomes "a: 1, b: 2".
  if (Extension && Extension->is_object() && !Extension->empty()) {
    for (const auto& [key, value] : Extension->items()) {
      // Testing the text built so far is enough to place the separator, because each entry adds at
      // least ": ".
      if (!extension.empty()) extension += ", ";
      extension += fmt::format("{}: {}", key, TextOf(value));
    }
  } else {
    extension = "null";
  }
  return fmt::format(
      "CpOrderId: {}\nCpExtra: {}\nBuyNum: {}\nCoinNum: {}\nOrderId: {}\nPrice: {}\nCurrency: {}\n"
      "Id: {}\nProductId: {}\nProductName: {}\nProductDesc: {}\nRatio: {}\nExtension: {}\n"
      "RoleInfo: {}\n",
      Shown(CpOrderId), Shown(CpExtra), BuyNum, CoinNum, Shown(OrderId), Price, Shown(Currency),
      Shown(Id), Shown(ProductId), Shown(ProductName), Shown(ProductDesc), Ratio, extension,
      RoleInfo ? RoleInfo->ToString() : "null");
}

// Currency is not in this map, nor are the role's profession, gender, party and friend fields; a
// reader that needs them must use the records. Without an extension its entry is null.
Json PexaPayInfo::ToDict() const {
  if (!RoleInfo) throw StateError("the payment has no role");
  const PexaRoleInfo& role = *RoleInfo;
  return {{"CpOrderId", TextOrNull(CpOrderId)},
          {"CpExtra", TextOrNull(CpExtra)},
          {"BuyNum", BuyNum},
          {"CoinNum", CoinNum},
          {"OrderId", TextOrNull(OrderId)},
          {"Price", Price},
          {"Id", TextOrNull(Id)},
          {"ProductId", TextOrNull(ProductId)},
          {"ProductName", TextOrNull(ProductName)},
          {"ProductDesc", TextOrNull(ProductDesc)},
          {"Ratio", Ratio},
          {"RoleInfo",
           {{"RoleId", TextOrNull(role.RoleId)},
            {"RoleLevel", TextOrNull(role.RoleLevel)},
            {"RoleName", TextOrNull(role.RoleName)},
            {"ServerId", TextOrNull(role.ServerId)},
            {"ServerName", TextOrNull(role.ServerName)},
            {"VipLevel", TextOrNull(role.VipLevel)},
            {"Power", TextOrNull(role.Power)},
            {"CreateRoleTime", TextOrNull(role.CreateRoleTime)},
            {"Extra", TextOrNull(role.Extra)},
            {"ReportType", role.ReportType},
            {"MoneyNum", role.MoneyNum}}},
          {"Extension", Extension.value_or(Json())}};
}

}  // namespace Pexa::PexaSpace
