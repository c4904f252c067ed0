/*
 * Runs the Android channel with just the player's jar loaded, where looking for the native SDK
 * reports false and logs an error each time, while calls to the activity still get their answers.
 */
#include "sdk/core/android_fixture.h"
#include "sdk/core/pexa_sdk_android.h"
#include "sdk/core/pexa_utils_sdk.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::HasSubstr;

class BareAndroidTest : public Testing::AndroidTest {
 protected:
  BareAndroidTest() : AndroidTest({PEXA_PLAYER_JAR}) {}
};

TEST_F(BareAndroidTest, WithoutTheNativeSdkThePresenceTestFailsQuietly) {
  EXPECT_FALSE(PexaSDKAndroid().CheckChannelNative());
  EXPECT_FALSE(PexaUtils::HasNative());
  ASSERT_EQ(host.Errors().size(), 2U);
  EXPECT_THAT(host.Errors()[0], HasSubstr("com.pexa.druvesdk.PexaDruveSDK"));
  // The activity is there all the same.
  Answer("getChannelId", "201");
  EXPECT_EQ(PexaSDKAndroid().GetChannelId(), "201");
}

}  // namespace
}  // namespace Pexa::PexaSpace
