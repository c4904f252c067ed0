#include "sdk/core/pexa_sdk_code.h"

#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Pexa::PexaSpace {
namespace {

using ::testing::Contains;
using ::testing::Not;

TEST(PexaSDKCodeTest, TheFailureListHoldsTheMarkedPublicCodesThenTheMarkedInnerOnes) {
  PexaSDKCode::CollectFailCode();
  PexaSDKInnerCode::CollectFailCode();
  const std::vector<int32_t>& list = PexaSDKCode::Fail_Code_List;
  ASSERT_EQ(list.size(), 37U);
  EXPECT_EQ(list.front(), PexaSDKCode::Init_Fail);
  EXPECT_EQ(list[28], PexaSDKCode::Report_Recent_Server_Fail);
  EXPECT_EQ(list[29], PexaSDKInnerCode::Login_Three_SDK_Fail);
  EXPECT_EQ(list.back(), PexaSDKInnerCode::Get_Product_List_Local_Fail);
  for (const int32_t code : {102, 112, 50101, 2103, 1504}) EXPECT_THAT(list, Contains(code));
  // Failure names that carry no mark, and codes of other vocabularies.
  for (const int32_t code : {1803, 2703, 50104, 60001, 1505, 5001, 700, 101}) {
    EXPECT_THAT(list, Not(Contains(code))) << code;
  }
}

TEST(PexaSDKCodeTest, EveryCodeHasOneValueAndOneName) {
  std::set<int32_t> values;
  std::set<std::string_view> names;
  for (const PexaCodeInfo& info : PexaSDKCode::kTable) {
    values.insert(info.value);
    names.insert(info.name);
  }
  EXPECT_EQ(std::size(PexaSDKCode::kTable), 70U);
  EXPECT_EQ(values.size(), 70U);
  EXPECT_EQ(names.size(), 70U);
  EXPECT_EQ(PexaSDKCode::kTable[0].name, "Init_Suc");
  for (const PexaCodeInfo& info : PexaSDKInnerCode::kTable) {
    EXPECT_TRUE(values.insert(info.value).second) << info.name;
  }
  EXPECT_EQ(std::size(PexaSDKInnerCode::kTable), 13U);
  EXPECT_EQ(PexaSDKInnerCode::Real_Name_Suc, 50202);
  EXPECT_EQ(PexaSDKCode::Real_Name_Suc, 131);
}

}  // namespace
}  // namespace Pexa::PexaSpace
