#include "sdk/core/pexa_sdk_urls.h"

#include <gtest/gtest.h>

namespace Pexa::PexaSpace {
namespace {

TEST(PexaSDKUrlsTest, TheDomainsLoseTheirSlashesAndGiveNineteenAddresses) {
  PexaSDKUrls::Center_Domain = "http://centre.test//";
  PexaSDKUrls::Role_Domain = "http://role.test/";
  PexaSDKUrls::Init_Url = "http://init.test";
  PexaSDKUrls::GenerateUrls("201", "android");

  EXPECT_EQ(PexaSDKUrls::Center_Domain, "http://centre.test");
  EXPECT_EQ(PexaSDKUrls::Login_Channel_Url,
            "http://centre.test/api/p201/login_three/o_system/android");
  EXPECT_EQ(PexaSDKUrls::Get_Hotupdate_Info_Url,
            "http://centre.test/api/p201/dynamic_update/o_system/android");
  EXPECT_EQ(PexaSDKUrls::Direct_Login_Url,
            "http://centre.test/api/p201/direct_login/o_system/android");
  EXPECT_EQ(PexaSDKUrls::Get_User_Info_Url, "http://role.test/roles/role/info");
  EXPECT_EQ(PexaSDKUrls::Unbind_Char_Url, "http://role.test/roles/role/unbind_role");
  EXPECT_EQ(PexaSDKUrls::Init_Url, "http://init.test");
  EXPECT_EQ(PexaSDKUrls::KD_Login_Url, "");
  EXPECT_EQ(PexaSDKUrls::Real_Name_URL, "");

  int built = 0;
  for (const PexaSDKUrls::UrlSource& source : PexaSDKUrls::Sources()) {
    if (source.domain != PexaSDKUrls::UrlSource::Domain::None) {
      EXPECT_FALSE(source.field->empty()) << source.answerKey;
      ++built;
    }
  }
  EXPECT_EQ(built, 19);
  EXPECT_EQ(PexaSDKUrls::Sources().size(), 22U);
}

}  // namespace
}  // namespace Pexa::PexaSpace
