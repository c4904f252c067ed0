#include "sdk/core/pexa_sdk_urls.h"

#include <fmt/format.h>

#include "sdk/foundation/pexa_utils.h"

namespace Pexa::PexaSpace::PexaSDKUrls {
namespace {

using Domain = UrlSource::Domain;

const UrlSource kSources[] = {
    {&Login_Channel_Url, Domain::Centre, "login_three", "login_three_url", true},
    {&Auto_Login_Url, Domain::Centre, "auto_login", "auto_login_url", true},
    {&Get_Hotupdate_Info_Url, Domain::Centre, "dynamic_update", "dynamic_update_url", true},
    {&Get_Server_List_Url, Domain::Centre, "server_list", "server_list_url", true},
    {&Get_Server_Status_Url, Domain::Centre, "server", "server_url", true},
    {&Get_Char_Num_Of_Server_Url, Domain::Centre, "server_user_num", "server_user_num_url", false},
    {&Login_Game_Server_Url, Domain::Centre, "login", "login_server_url", true},
    {&Create_Order_Url, Domain::Centre, "create_order", "create_order_url", true},
    {&Pay_Callback_Url, Domain::Centre, "payback", "payback_url", true},
    {&Get_Product_List_Url, Domain::Centre, "goods_list", "goods_list_url", true},
    {&Get_Maintenance_Notice_Url, Domain::Centre, "notice_list", "notice_list_url", true},
    {&Channel_Extra_Url, Domain::Centre, "channel_extra", "channel_extra_url", false},
    {&Delete_Account_Url, Domain::Centre, "delete_account", "delete_account_url", false},
    {&Direct_Login_Url, Domain::Centre, "direct_login", "direct_login_url", false},
    {&Get_User_Info_Url, Domain::Role, "/roles/role/info", "get_user_role_info_url", true},
    {&Get_Lately_Login_Url, Domain::Role, "/roles/role/lately", "get_lately_login_url", true},
    {&Report_Role_Info_Url, Domain::Role, "/roles/report/role_info", "report_user_role_info_url",
     true},
    {&Report_User_Login_Url, Domain::Role, "/roles/report/login", "report_user_login_url", true},
    {&Unbind_Char_Url, Domain::Role, "/roles/role/unbind_role", "unbind_role_url", false},
    {&KD_Login_Url, Domain::None, "", "kd_login_url", false},
    {&Real_Name_URL, Domain::None, "", "", false},
    {&Query_Real_Name_Status_URL, Domain::None, "", "", false},
};

}  // namespace

std::span<const UrlSource> Sources() { return kSources; }

void GenerateUrls(std::string_view channelId, std::string_view systemTag) {
  Center_Domain = PexaUtils::WithoutTrailingSlashes(Center_Domain);
  Role_Domain = PexaUtils::WithoutTrailingSlashes(Role_Domain);
  for (const UrlSource& source : kSources) {
    if (source.domain == Domain::Centre) {
      *source.field = fmt::format("{}/api/p{}/{}/o_system/{}", Center_Domain, channelId,
                                  source.path, systemTag);
    } else if (source.domain == Domain::Role) {
      *source.field = Role_Domain + std::string(source.path);
    }
  }
}

}  // namespace Pexa::PexaSpace::PexaSDKUrls
