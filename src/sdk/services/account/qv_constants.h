// The addresses of the phone-and-password account service. Every endpoint is built from the base
// address at the moment it is asked for, so a new base applies to the next request. Main thread.
#pragma once

#include <string>
#include <string_view>

namespace Pexa::QVSDKSpace::QVConstants {

// The deployment's account address until SetBaseUrl replaces it.
std::string BaseUrl();
void SetBaseUrl(std::string_view url);

std::string loginUrl();
std::string registerUrl();
std::string codeUrl();
std::string changePwdUrl();
std::string loginServerUrl();
std::string hasGardUrl();
std::string bindCardUrl();
std::string getBalanceUrl();
// The base address without its last path word, followed by "/pay/createOrder".
std::string createOrderUrl();

}  // namespace Pexa::QVSDKSpace::QVConstants
