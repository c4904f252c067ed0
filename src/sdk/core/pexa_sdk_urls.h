// The table of the SDK's service addresses. Every address is empty until the SDK's initialisation
// fills the table, from the init answer or from the channel's two domains; the values then stay
// until they are written again. Main thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/run_state.h"

namespace Pexa::PexaSpace::PexaSDKUrls {

inline std::string Init_Url;
inline std::string Center_Domain;
inline std::string Role_Domain;

inline std::string Get_Hotupdate_Info_Url;
inline std::string Login_Channel_Url;
inline std::string Auto_Login_Url;
inline std::string Get_Maintenance_Notice_Url;
inline std::string Get_User_Info_Url;
inline std::string Report_Role_Info_Url;
inline std::string Report_User_Login_Url;
inline std::string Unbind_Char_Url;
inline std::string Delete_Account_Url;
inline std::string Get_Lately_Login_Url;
inline std::string Get_Server_List_Url;
inline std::string Get_Char_Num_Of_Server_Url;
inline std::string Get_Server_Status_Url;
inline std::string Login_Game_Server_Url;
inline std::string Get_Product_List_Url;
inline std::string Create_Order_Url;
inline std::string Pay_Callback_Url;
inline std::string Real_Name_URL;  // written by the login from its answer
inline std::string Query_Real_Name_Status_URL;
inline std::string KD_Login_Url;
inline std::string Channel_Extra_Url;
inline std::string Direct_Login_Url;

inline const Engine::RestoredAtEnd kept_addresses{Init_Url,
                                                  Center_Domain,
                                                  Role_Domain,
                                                  Get_Hotupdate_Info_Url,
                                                  Login_Channel_Url,
                                                  Auto_Login_Url,
                                                  Get_Maintenance_Notice_Url,
                                                  Get_User_Info_Url,
                                                  Report_Role_Info_Url,
                                                  Report_User_Login_Url,
                                                  Unbind_Char_Url,
                                                  Delete_Account_Url,
                                                  Get_Lately_Login_Url,
                                                  Get_Server_List_Url,
                                                  Get_Char_Num_Of_Server_Url,
                                                  Get_Server_Status_Url,
                                                  Login_Game_Server_Url,
                                                  Get_Product_List_Url,
                                                  Create_Order_Url,
                                                  Pay_Callback_Url,
                                                  Real_Name_URL,
                                                  Query_Real_Name_Status_URL,
                                                  KD_Login_Url,
                                                  Channel_Extra_Url,
                                                  Direct_Login_Url};

// How an address is built from the domains and read from the init answer.
struct UrlSource {
  enum class Domain { Centre, Role, None };

  std::string* field;
  Domain domain;
  // For a centre address the word of "/api/p{channel}/{word}/o_system/{tag}", for a role address
  // the path after the domain.
  std::string_view path;
  std::string_view answerKey;  // empty when the init answer does not carry it
  bool required;               // the initialisation stops when the init answer lacks it
};

// Every service address, in the order in which they are built from the domains. The init-answer
// keys are read in the SDK core's own order.
std::span<const UrlSource> Sources();

// Strips every trailing "/" from both domains, storing them back, and builds the 14 centre and
// 5 role addresses from them. Init_Url, KD_Login_Url and the two real-name addresses stay.
void GenerateUrls(std::string_view channelId, std::string_view systemTag);

}  // namespace Pexa::PexaSpace::PexaSDKUrls
