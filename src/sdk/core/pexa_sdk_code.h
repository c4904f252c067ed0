// The result codes of the SDK. Every outcome reaches the game, analytics and the native SDK as one
// of these codes with a text. Two tables share one number space: the public codes, which the game
// is meant to receive, and the inner codes, which channels and handlers report so that an
// interceptor can translate or swallow them. Each code carries a failure mark; the failure list is
// built from the marks, not from the values or the names.
//
// The constants, their names and their marks come from the one table of each kind below.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/run_state.h"

namespace Pexa::PexaSpace {

// One constant of a code table.
struct PexaCodeInfo {
  int32_t value;
  std::string_view name;
  bool FailCode;
};

// X(name, value, failure mark), in declaration order.
#define PEXA_SDK_CODES(X)                          \
  X(Init_Suc, 101, false)                          \
  X(Init_Fail, 102, true)                          \
  X(Init_Suc_To_Game, 103, false)                  \
  X(Login_Suc, 111, false)                         \
  X(Login_Fail, 112, true)                         \
  X(Login_Suc_To_Game, 113, false)                 \
  X(Pay_Suc, 121, false)                           \
  X(Pay_Fail, 122, true)                           \
  X(Real_Name_Suc, 131, false)                     \
  X(Real_Name_Fail, 132, true)                     \
  X(Exit_Suc, 141, false)                          \
  X(Exit_Fail, 142, true)                          \
  X(Extend_Fuc_Suc, 151, false)                    \
  X(Extend_Fuc_Fail, 152, true)                    \
  X(Logout_Suc, 161, false)                        \
  X(Logout_Fail, 162, true)                        \
  X(Switch_Account_Suc, 171, false)                \
  X(Switch_Account_Fail, 172, true)                \
  X(Get_Hot_Update_Info_Suc, 1001, false)          \
  X(Get_Hot_Update_Info_Fail, 1002, true)          \
  X(Get_Hot_Update_Download_List_Fail, 1003, true) \
  X(Hot_Update_Suc, 1101, false)                   \
  X(Hot_Update_Ing, 1102, false)                   \
  X(Hot_Update_Fail, 1103, true)                   \
  X(Force_Update_Find, 1111, false)                \
  X(Force_Update_End, 1112, false)                 \
  X(Get_Recent_Server_And_Role_Suc, 2301, false)   \
  X(Get_Recent_Server_And_Role_Fail, 2302, true)   \
  X(Unbind_Char_Suc, 2401, false)                  \
  X(Unbind_Char_Fail, 2402, true)                  \
  X(Delete_Account_Suc, 2601, false)               \
  X(Delete_Account_Fail, 2602, true)               \
  X(Get_Server_List_Suc, 1201, false)              \
  X(Get_Server_List_Fail, 1202, true)              \
  X(Refresh_Server_Info_Suc, 2001, false)          \
  X(Refresh_Server_Info_Fail, 2002, true)          \
  X(Get_CharNum_Of_Server_Suc, 2501, false)        \
  X(Get_CharNum_Of_Server_Fail, 2502, true)        \
  X(Get_Game_Notices_Suc, 1301, false)             \
  X(Get_Game_Notices_Fail, 1302, true)             \
  X(Login_Game_Server_Suc, 1401, false)            \
  X(Login_Game_Server_Fail, 1402, true)            \
  X(Get_Product_List_Suc, 1501, false)             \
  X(Get_Product_List_Fail, 1502, true)             \
  X(Get_Product_List_To_Native, 1503, false)       \
  X(Report_Game_Role_Info_Suc, 1601, false)        \
  X(Report_Game_Role_Info_Fail, 1602, true)        \
  X(Get_App_Info_Suc, 1701, false)                 \
  X(Get_App_Info_Fail, 1702, true)                 \
  X(Get_Game_Res_Info_Suc, 1801, false)            \
  X(Get_Game_Res_Info_Fail, 1802, true)            \
  X(Get_Game_Res_Download_List_Fail, 1803, false)  \
  X(Game_Res_Download_Suc, 1901, false)            \
  X(Game_Res_Downloading, 1902, false)             \
  X(Game_Res_Download_Fail, 1903, true)            \
  X(Game_Res_Unzip_Suc, 2101, false)               \
  X(Game_Res_Unzip_Start, 2102, false)             \
  X(Game_Res_Unzip_Fail, 2103, true)               \
  X(Game_Res_Unzip_Ing, 2104, false)               \
  X(Get_Init_Extra_Data_Suc, 2201, false)          \
  X(Get_Init_Extra_Data_Fail, 2202, true)          \
  X(Get_Download_Info_Suc, 2701, false)            \
  X(Get_Download_Info_Fail, 2702, true)            \
  X(Get_Download_Info_List_Fail, 2703, false)      \
  X(Download_Suc, 2801, false)                     \
  X(Download_Ing, 2802, false)                     \
  X(Download_Fail, 2803, true)                     \
  X(Report_Recent_Server_Suc, 2901, false)         \
  X(Report_Recent_Server_Fail, 2902, true)         \
  X(Net_Type_Change, 5001, false)

#define PEXA_SDK_INNER_CODES(X)                  \
  X(Login_Three_SDK_Fail, 50101, true)           \
  X(Login_Three_Fail, 50102, true)               \
  X(Login_Three_Server_Check_Fail, 50103, true)  \
  X(Login_Block_With_FCM, 50104, false)          \
  X(Real_Name_Start, 50201, false)               \
  X(Real_Name_Suc, 50202, false)                 \
  X(Get_Recent_Roles_Fail, 50301, true)          \
  X(Get_Recent_Server_Fail, 50302, true)         \
  X(Get_Server_List_Fail, 50401, true)           \
  X(Get_Roles_List_Fail, 50402, true)            \
  X(Get_Product_List_Local_Fail, 1504, true)     \
  X(Get_Product_List_Entity_Result, 1505, false) \
  X(IOS_Check_Network, 60001, false)

#define PEXA_CODE_CONSTANT(name, value, fail) inline constexpr int32_t name = value;
#define PEXA_CODE_INFO(name, value, fail) PexaCodeInfo{value, #name, fail},

// The public codes.
namespace PexaSDKCode {

PEXA_SDK_CODES(PEXA_CODE_CONSTANT)

// Every public constant, in declaration order.
inline constexpr PexaCodeInfo kTable[] = {PEXA_SDK_CODES(PEXA_CODE_INFO)};

// The codes that report a failure: empty until the SDK's pre-initialisation collects them, then
// only read. Main thread while it is written.
inline std::vector<int32_t> Fail_Code_List;
inline const Engine::RestoredAtEnd kept_fail_codes{Fail_Code_List};

// Appends the marked public codes to Fail_Code_List, in declaration order.
void CollectFailCode();

}  // namespace PexaSDKCode

// The inner codes.
namespace PexaSDKInnerCode {

PEXA_SDK_INNER_CODES(PEXA_CODE_CONSTANT)

inline constexpr PexaCodeInfo kTable[] = {PEXA_SDK_INNER_CODES(PEXA_CODE_INFO)};

// Appends the marked inner codes to PexaSDKCode::Fail_Code_List, in declaration order.
void CollectFailCode();

}  // namespace PexaSDKInnerCode

#undef PEXA_CODE_CONSTANT
#undef PEXA_CODE_INFO

}  // namespace Pexa::PexaSpace
