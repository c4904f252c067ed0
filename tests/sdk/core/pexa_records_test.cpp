/*
 * Checks how roles and payments are decoded from JSON, written as text and encoded for the native
 * channel. Roles are lenient about missing keys, which are logged, whereas a payment without a
 * required key fails. A payment carries its role as JSON text and decodes it with the same
 * function as a role on its own, but without the report type. The encoding tests compare whole
 * strings, so they fix the key order and the form of unset values too.
 */
#include "sdk/core/pexa_records.h"

#include "sdk/core/pexa_utils_sdk.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::HasSubstr;
using PexaRecordsTest = Testing::EngineTest;

TEST_F(PexaRecordsTest, AnEmptyRoleLogsEveryMissingKeyAndKeepsTheNumbersAtZero) {
  // The second argument asks for the report type, which makes it eleven keys. They are logged in
  // the order in which they are read, from ReportType to Extra.
  const std::shared_ptr<PexaRoleInfo> role = EncodeRoleInfo("{}", true);
  ASSERT_EQ(host.Errors().size(), 11U);
  EXPECT_THAT(host.Errors()[0], HasSubstr("ReportType不存在！请注意！"));
  EXPECT_THAT(host.Errors()[10], HasSubstr("Extra不存在！请注意！"));
  // Decoding leaves missing texts empty. A role made directly differs: its VipLevel and Power
  // start at "0" and its RoleId at none, as the text form further down shows.
  EXPECT_EQ(role->VipLevel, "");
  EXPECT_EQ(role->Power, "");
  EXPECT_EQ(role->RoleId, "");
  EXPECT_EQ(role->ReportType, 0);
  EXPECT_EQ(role->MoneyNum, 0);
  EXPECT_EQ(role->Gender, "");
}

TEST_F(PexaRecordsTest, ARoleReadsItsNumbersFromTextOrJsonNumbers) {
  const auto role = EncodeRoleInfo(
      R"({"ReportType": "3", "RoleId": 12, "RoleName": "n", "RoleLevel": "9", "ServerId": "s",
          "ServerName": "sn", "VipLevel": "2", "Power": "100", "MoneyNum": 8589934592,
          "CreateRoleTime": "t", "Extra": "e"})",
      true);
  EXPECT_EQ(role->ReportType, PexaRoleInfo::ENTER_GAME);
  // 8589934592 is 2 to the power 33, so the amount needs more than 32 bits.
  EXPECT_EQ(role->MoneyNum, 8589934592);
  EXPECT_EQ(role->RoleId, "12");
  EXPECT_TRUE(host.Errors().empty());
  // Decoded for a payment, the report type is not read.
  EXPECT_EQ(EncodeRoleInfo(R"({"ReportType": 3})", false)->ReportType, 0);
}

TEST_F(PexaRecordsTest, RolesThatCannotBeDecodedFail) {
  // A missing key is tolerated, but a wrong value is not: null for a text, a text that is no
  // number, a fraction, and 4294967296, which does not fit a 32-bit report type.
  for (const std::string_view json :
       {"[]", "not json", R"({"RoleId": null})", R"({"ReportType": "x"})", R"({"MoneyNum": 1.5})",
        R"({"ReportType": 4294967296})"}) {
    EXPECT_THROW(EncodeRoleInfo(json, true), FormatError) << json;
  }
}

TEST_F(PexaRecordsTest, APaymentTakesItsRoleFromAJsonText) {
  const auto pay = PexaPayInfo::FromJson(
      R"({"Id": "goods", "CoinNum": "60", "CpExtra": "x", "CpOrderId": 77, "BuyNum": 5,
          "RoleInfo": "{\"RoleId\": \"r\", \"ReportType\": 3}"})");
  EXPECT_EQ(pay->Id, "goods");
  // The JSON asks for 5, yet the count is 1: BuyNum is not taken from the input.
  EXPECT_EQ(pay->BuyNum, 1);
  EXPECT_EQ(pay->CoinNum, 60);
  EXPECT_EQ(pay->CpOrderId, "77");
  EXPECT_EQ(pay->OrderId, std::nullopt);
  ASSERT_NE(pay->RoleInfo, nullptr);
  EXPECT_EQ(pay->RoleInfo->RoleId, "r");
  // The embedded role does say 3, but the report type is not read for a payment.
  EXPECT_EQ(pay->RoleInfo->ReportType, 0);
}

TEST_F(PexaRecordsTest, PaymentsThatCannotBeDecodedFail) {
  const std::string_view role = R"("RoleInfo": "{}")";
  // In turn: no Id, a null Id, a count that is no number, and a role given as an object instead of
  // JSON text. The doubled braces are how fmt writes a literal brace; the single pair takes the
  // role.
  for (const std::string& json :
       {fmt::format(R"({{"CoinNum": 1, "CpExtra": "", "CpOrderId": "", {}}})", role),
        fmt::format(R"({{"Id": null, "CoinNum": 1, "CpExtra": "", "CpOrderId": "", {}}})", role),
        fmt::format(R"({{"Id": "", "CoinNum": "many", "CpExtra": "", "CpOrderId": "", {}}})", role),
        std::string(R"({"Id": "", "CoinNum": 1, "CpExtra": "", "CpOrderId": "",
                           "RoleInfo": {"RoleId": "r"}})")}) {
    EXPECT_THROW(PexaPayInfo::FromJson(json), FormatError) << json;
  }
}

TEST_F(PexaRecordsTest, TextFormsWriteNullForNone) {
  PexaRoleInfo role;
  const std::string text = role.ToString();
  EXPECT_THAT(text, ::testing::StartsWith("RoleId: null\nRoleLevel: null\n"));
  EXPECT_THAT(text, HasSubstr("\nVipLevel: 0\nPower: 0\n"));
  EXPECT_THAT(text, HasSubstr("\nReportType: 0\nMoneyNum: 0\nProfession: \n"));
  EXPECT_THAT(text, ::testing::EndsWith("FriendList: \n"));
  // Each of the 19 fields ends its line, the last one included.
  EXPECT_EQ(std::ranges::count(text, '\n'), 19);

  PexaPayInfo pay;
  EXPECT_THAT(pay.ToString(), HasSubstr("Extension: null\nRoleInfo: null\n"));
  pay.Extension = Json{{"a", 1}, {"b", "x"}};
  pay.RoleInfo = std::make_shared<PexaRoleInfo>();
  // An extension is written as "key: value" pairs joined by commas, and the role's own text starts
  // on the same line as its label.
  EXPECT_THAT(pay.ToString(),
              HasSubstr("Ratio: 0\nExtension: a: 1, b: x\nRoleInfo: RoleId: null\n"));
}

TEST_F(PexaRecordsTest, ThePaymentMapNeedsARole) {
  PexaPayInfo pay;
  // The map nests the role's map inside it, so a payment without a role is refused instead of
  // getting a null there.
  EXPECT_THROW(pay.ToDict(), StateError);
  pay.RoleInfo = std::make_shared<PexaRoleInfo>();
  pay.RoleInfo->MoneyNum = 5;
  const Json map = pay.ToDict();
  EXPECT_EQ(ToJsonText(map),
            R"({"CpOrderId":null,"CpExtra":null,"BuyNum":0,"CoinNum":0,"OrderId":null,"Price":0,)"
            R"("Id":null,"ProductId":null,"ProductName":null,"ProductDesc":null,"Ratio":0,)"
            R"("RoleInfo":{"RoleId":null,"RoleLevel":null,"RoleName":null,"ServerId":null,)"
            R"("ServerName":null,"VipLevel":"0","Power":"0","CreateRoleTime":null,"Extra":null,)"
            R"("ReportType":0,"MoneyNum":5},"Extension":null})");
}

TEST_F(PexaRecordsTest, TheNativeChannelGetsPaymentsAndRolesInItsKeyOrder) {
  PexaPayInfo pay;
  pay.Id = "goods";
  pay.Price = 600;
  pay.BuyNum = 1;
  pay.OrderId = "o1";
  pay.RoleInfo = std::make_shared<PexaRoleInfo>();
  pay.RoleInfo->ServerId = "s1";
  pay.RoleInfo->RoleLevel = "9";
  // Here the role is flattened: serverId and roleLevel stand beside the payment's own keys. The
  // product info is sent as JSON text inside a string, hence the escaped quotes, and its price of
  // 6 is independent of the payment's 600.
  EXPECT_EQ(PexaUtils::encodePayParams(pay, Json{{"price", 6}}),
            R"({"id":"goods","productId":null,"productName":null,"productDesc":null,"price":600,)"
            R"("buyNum":1,"coinNum":0,"serverId":"s1","serverName":null,"roleId":null,)"
            R"("roleName":null,"roleLevel":"9","vip":"0","orderId":"o1","cpExtra":null,)"
            R"("extension":null,"productInfo":"{\"price\":6}"})");
  pay.Extension = Json{{"k", "v"}};
  // Unlike the product info, the extension is embedded as an object.
  EXPECT_THAT(PexaUtils::encodePayParams(pay, Json::object()),
              HasSubstr(R"("extension":{"k":"v"},"productInfo":"{}")"));
  pay.RoleInfo = nullptr;
  // The same lack of a role gives another error type here than in ToDict, which matters to code
  // that catches one of them.
  EXPECT_THROW(PexaUtils::encodePayParams(pay, Json::object()), ArgumentError);

  PexaRoleInfo role;
  role.ReportType = PexaRoleInfo::REFRESH_INFO;
  role.MoneyNum = 8589934592;
  role.Extra = "not sent";
  role.FriendList = "f";
  EXPECT_EQ(PexaUtils::encodeGameData(role),
            R"({"dataType":11,"roleId":null,"roleName":null,"roleLevel":null,"serverId":null,)"
            R"("serverName":null,"moneyNum":8589934592,"vip":"0","power":"0",)"
            R"("createRoleTime":null,"professionId":"","profession":"","gender":"","partyId":"",)"
            R"("partyName":"","partyRoleId":"","partyRoleName":"","friends":"f"})");
}

}  // namespace
}  // namespace Pexa::PexaSpace
