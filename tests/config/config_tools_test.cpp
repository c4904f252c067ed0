#include "config/config_tools.h"

#include <gmock/gmock.h>

#include "base/describe.h"
#include "base/error.h"

namespace Pexa::QuolvanCore::ConfigTools {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

TEST(ConfigTools, ParsesScriptArgumentTexts) {
  EXPECT_THAT(*getDic("atk:10|def:5|hp:1:ignored"),
              ElementsAre(Pair("atk", "10"), Pair("def", "5"), Pair("hp", "1")));
  EXPECT_THAT(*getDic(":|k:"), ElementsAre(Pair("", ""), Pair("k", "")));
  EXPECT_EQ(getDic(""), std::nullopt);
  EXPECT_EQ(getDicAr(""), std::nullopt);
  EXPECT_THAT(*getDicAr("ids:1+2+3|n:4|k:"),
              ElementsAre(Pair("ids", ElementsAre("1", "2", "3")), Pair("k", ElementsAre("")),
                          Pair("n", ElementsAre("4"))));
  EXPECT_THAT(*getSDicAr("ids:1~2|n:1+2"),
              ElementsAre(Pair("ids", ElementsAre("1", "2")), Pair("n", ElementsAre("1+2"))));
  for (const std::string_view bad : {"atk:10|", "|atk:10", "atk", "atk:10|atk:5"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(getDic(bad), FormatError);
    EXPECT_THROW(getSDicAr(bad), FormatError);
  }
}

TEST(ConfigTools, MeasuresArrayAndListLevels) {
  const Type& jagged = TypeOf<std::vector<std::vector<int32_t>>>();
  EXPECT_EQ(GetArrayDimension(jagged), 2);
  EXPECT_EQ(&GetArrayElementType(jagged), &TypeOf<int32_t>());
  EXPECT_EQ(GetArrayDimension(TypeOf<int32_t>()), 0);
  EXPECT_EQ(&GetArrayElementType(TypeOf<int32_t>()), &TypeOf<int32_t>());

  const Type& lists = TypeOf<List<List<int32_t>>>();
  EXPECT_EQ(GetGenericDimension(lists), 2);
  EXPECT_EQ(&GetGenericElementType(lists), &TypeOf<int32_t>());

  // The two kinds of level are not mixed.
  const Type& list_of_arrays = TypeOf<List<std::vector<int32_t>>>();
  EXPECT_EQ(GetGenericDimension(list_of_arrays), 1);
  EXPECT_EQ(&GetGenericElementType(list_of_arrays), &TypeOf<std::vector<int32_t>>());
  EXPECT_EQ(GetArrayDimension(list_of_arrays), 0);
  EXPECT_EQ(GetArrayDimension(TypeOf<std::vector<List<int32_t>>>()), 1);
}

}  // namespace
}  // namespace Pexa::QuolvanCore::ConfigTools
