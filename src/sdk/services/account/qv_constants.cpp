#include "sdk/services/account/qv_constants.h"

#include <optional>

#include "engine/deployment_settings.h"
#include "engine/run_state.h"
#include "sdk/foundation/pexa_utils.h"

namespace Pexa::QVSDKSpace::QVConstants {
namespace {

std::optional<std::string>& Replaced() {
  static std::optional<std::string> url;
  static const Engine::RestoredAtEnd kept{url};
  return url;
}

std::string WithPath(std::string_view path) { return BaseUrl() + std::string(path); }

}  // namespace

std::string BaseUrl() { return Replaced().value_or(Engine::Settings().accountUrl); }

void SetBaseUrl(std::string_view url) { Replaced() = std::string(url); }

std::string loginUrl() { return WithPath("/login"); }
std::string registerUrl() { return WithPath("/regbyacc"); }
std::string codeUrl() { return WithPath("/code"); }
std::string changePwdUrl() { return WithPath("/getpwdbyphone"); }
std::string loginServerUrl() { return WithPath("/loginserver"); }
std::string hasGardUrl() { return WithPath("/hasCard"); }
std::string bindCardUrl() { return WithPath("/bindCard"); }
std::string getBalanceUrl() { return WithPath("/getmoney"); }

std::string createOrderUrl() {
  std::string base = PexaSpace::PexaUtils::WithoutTrailingSlashes(BaseUrl());
  const size_t authority = base.find("://");
  const size_t path_start = base.find('/', authority == std::string::npos ? 0 : authority + 3);
  if (path_start != std::string::npos) base.erase(base.rfind('/'));
  return base + "/pay/createOrder";
}

}  // namespace Pexa::QVSDKSpace::QVConstants
