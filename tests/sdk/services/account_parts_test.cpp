// The account module's pieces that need no views: the cipher, the addresses, the checks and the
// remembered account.
#include <string>

#include "base/error.h"
#include "engine/deployment_settings.h"
#include "engine/preferences.h"
#include "sdk/services/account/qv_constants.h"
#include "sdk/services/account/qv_encrypts.h"
#include "sdk/services/account/qv_utils.h"
#include "support/engine_test.h"

namespace Pexa::QVSDKSpace {
namespace {

TEST(QVEncryptsTest, DesMatchesTheKnownAnswerAndReversesItself) {
  EXPECT_EQ(QVEncrypts::DESEncrypt("13800138000,pass,word", "SampleKy"),
            "Qgg6ZFgE/P0THJ6Fg1d4DqVYULop+PCk");
  EXPECT_EQ(QVEncrypts::DESDecrypt("Qgg6ZFgE/P0THJ6Fg1d4DqVYULop+PCk", "SampleKy"),
            "13800138000,pass,word");
  const std::string chinese = QVEncrypts::DESEncrypt("手机,密码", "AnotherK");
  EXPECT_EQ(QVEncrypts::DESDecrypt(chinese, "AnotherK"), "手机,密码");
  EXPECT_EQ(QVEncrypts::DESDecrypt(QVEncrypts::DESEncrypt("", "SampleKy"), "SampleKy"), "");

  EXPECT_THROW(QVEncrypts::DESEncrypt("x", "short"), ArgumentError);
  EXPECT_THROW(QVEncrypts::DESDecrypt(chinese, "SampleKy"), FormatError);
  EXPECT_THROW(QVEncrypts::DESDecrypt("not base64!", "SampleKy"), FormatError);
  EXPECT_EQ(QVEncrypts::md5("123456"), "e10adc3949ba59abbe56e057f20f883e");
}

TEST(QVUtilsTest, RequestAddressesEscapeEachValueOnce) {
  const Json none = Json::object();
  EXPECT_EQ(QVUtils::GetRequestURL("http://h/a", none), "http://h/a");
  EXPECT_EQ(QVUtils::GetRequestURL("http://h/a", Json()), "http://h/a");

  const Json params = {{"acc", "a&b c"}, {"type", "account"}, {"n", nullptr}, {"p", "%41"}};
  EXPECT_EQ(QVUtils::GetRequestURL("http://h/a", params),
            "http://h/a?acc=a%26b%20c&type=account&n=&p=%2541");
  const Json one = {{"k", "v"}};
  EXPECT_EQ(QVUtils::GetRequestURL("http://h/a?x=1", one), "http://h/a?x=1&k=v");
  EXPECT_EQ(QVUtils::GetRequestURL("http://h/a?", one), "http://h/a?k=v");
  EXPECT_EQ(QVUtils::GetRequestURL("http://h/a?x=1&", one), "http://h/a?x=1&k=v");
}

TEST(QVUtilsTest, ChecksMatchTheWholeText) {
  struct Case {
    bool (*check)(std::string_view);
    std::string text;
    bool passes;
  };
  const Case cases[] = {
      {QVUtils::checkPhone, "13800138000", true},
      {QVUtils::checkPhone, "1380013800", false},
      {QVUtils::checkPhone, "13800138000\n", false},
      {QVUtils::checkPhone, "1380013800٠", true},  // an Arabic-Indic zero is a digit
      {QVUtils::checkPwd, "abc_12", true},
      {QVUtils::checkPwd, "密码密码密码", true},
      {QVUtils::checkPwd, "abc12", false},
      {QVUtils::checkPwd, "abcdefghijklm", false},
      {QVUtils::checkPwd, "abc 123", false},
      {QVUtils::checkCaptcha, "0421", true},
      {QVUtils::checkCaptcha, "042", false},
      {QVUtils::checkIdCard, "11010519491231002X", true},
      {QVUtils::checkIdCard, "11010519491231002x", false},
      {QVUtils::checkIdCard, "110105194912310021", true},
      {QVUtils::checkIdCard, "1101051949123100", false},
      {QVUtils::checkIdCard, "1101051949123100211", false},
  };
  for (const Case& test : cases) EXPECT_EQ(test.check(test.text), test.passes) << test.text;
}

TEST(QVConstantsTest, EndpointsFollowTheBaseAddress) {
  Engine::Settings().accountUrl = "http://127.0.0.1:8080/account";
  EXPECT_EQ(QVConstants::loginUrl(), "http://127.0.0.1:8080/account/login");
  EXPECT_EQ(QVConstants::createOrderUrl(), "http://127.0.0.1:8080/pay/createOrder");
  QVConstants::SetBaseUrl("https://accounts.example/v2/qv");
  EXPECT_EQ(QVConstants::registerUrl(), "https://accounts.example/v2/qv/regbyacc");
  EXPECT_EQ(QVConstants::changePwdUrl(), "https://accounts.example/v2/qv/getpwdbyphone");
  EXPECT_EQ(QVConstants::createOrderUrl(), "https://accounts.example/v2/pay/createOrder");
}

class RememberedAccountTest : public Testing::EngineTest {};

TEST_F(RememberedAccountTest, IsKeptOnlyUnderTheStorageKey) {
  QVUtils::saveUser("13800138000", "pw");
  EXPECT_FALSE(Engine::GetPreferences().HasKey(QVUtils::kUserInfoKey));
  EXPECT_EQ(QVUtils::getUser(), "");

  Engine::Settings().storageKey = "SampleKy";
  QVUtils::saveUser("13800138000", "pass,word");
  EXPECT_EQ(Engine::GetPreferences().GetString(QVUtils::kUserInfoKey),
            "Qgg6ZFgE/P0THJ6Fg1d4DqVYULop+PCk");
  EXPECT_EQ(QVUtils::getUserParts(),
            std::make_pair(std::string("13800138000"), std::string("pass,word")));

  Engine::Settings().storageKey = "OtherKey";
  EXPECT_EQ(QVUtils::getUser(), "");
  Engine::GetPreferences().SetString(QVUtils::kUserInfoKey, "damaged");
  Engine::Settings().storageKey = "SampleKy";
  EXPECT_EQ(QVUtils::getUserParts(), std::make_pair(std::string(), std::string()));
}

}  // namespace
}  // namespace Pexa::QVSDKSpace
