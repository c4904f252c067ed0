#include "sdk/foundation/pexa_network.h"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "base/delegate.h"
#include "base/error.h"
#include "base/text.h"
#include "engine/console.h"
#include "engine/host.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/request_sign.h"
#include "sdk/foundation/sdk_context.h"

namespace Pexa::PexaSpace {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

constexpr std::string_view kUrlIsNull = "url is null";
constexpr std::string_view kLoadingTitle = "加载中";
constexpr std::string_view kNoWebAddress = "only http and https addresses are requested";

// The six common parameters, in the order in which they are added.
Pairs CommonParams(const std::string& timestamp) {
  SdkIdentity identity = CurrentSdkContext()->Identity();
  return {{"pexa_uid", std::move(identity.pexa_uid)},
          {"pexa_token", std::move(identity.pexa_token)},
          {"channel_uid", std::move(identity.channel_uid)},
          {"f_c_version", std::string(kPexaSDKVersion)},
          {"version", Engine::GetHost().Info().app_version},
          {"f_timestamp", timestamp}};
}

std::string AppKey() {
  std::optional<std::string> key = CurrentSdkContext()->GetPexaSDKParam("Pexa_App_Key");
  if (!key) throw StateError("the application key is not known");
  return std::move(*key);
}

std::string Form(const Json& paramsDic) {
  std::string form;
  if (!paramsDic.is_object()) return form;
  for (const auto& [name, value] : paramsDic.items()) {
    if (!form.empty()) form += '&';
    form += PexaUtils::UrlEncode(name) + "=" + PexaUtils::UrlEncode(TextOf(value));
  }
  return form;
}

}  // namespace

void PexaNetwork::DoGet(std::string_view url, OnSuc onSuc, OnError onError, bool showLoading,
                        bool addCommon) {
  Log::i("DoGet request url:{}", url);
  if (IsBlank(url)) {
    HideLoading();
    return CallIfSet(onError, std::string(kUrlIsNull));
  }
  if (!PexaUtils::IsWebAddress(url)) return Refuse(url, onError);
  try {
    if (showLoading) ShowLoading(kLoadingTitle, false);
    std::string full = addCommon ? AddCommonParam(std::string(url)) : std::string(url);
    StartTask(Get(std::move(full), onSuc, onError));
  } catch (const std::exception& error) {
    Engine::Console::Error(error.what());
    HideLoading();
    CallIfSet(onError, std::string(error.what()));
  }
}

void PexaNetwork::DoPost(std::string_view url, Json& paramsDic, OnSuc onSuc, OnError onError,
                         bool showLoading, bool addCommon) {
  Log::i("DoPost request url:{}", url);
  Log::i("DoPost request param:{}", ToJsonText(paramsDic));
  if (IsBlank(url)) {
    HideLoading();
    return CallIfSet(onError, std::string(kUrlIsNull));
  }
  if (!PexaUtils::IsWebAddress(url)) return Refuse(url, onError);
  try {
    if (showLoading) ShowLoading(kLoadingTitle, false);
    if (addCommon) AddCommonParam(paramsDic);
    StartTask(Post(std::string(url), paramsDic, onSuc, onError));
  } catch (const std::exception& error) {
    Engine::Console::Error(fmt::format("Post reult exception:{}", error.what()));
    HideLoading();
    CallIfSet(onError, std::string(error.what()));
  }
}

Engine::Task PexaNetwork::Get(std::string url, OnSuc onSuc, OnError onError) {
  Log::i(url);
  Engine::HttpRequest request{.url = std::move(url), .timeout = timeout};
  AddCommonHeaders(request);
  Engine::WebRequest web(std::move(request));
  const Engine::WebResponse response = co_await web;
  Complete(response, onSuc, onError);
}

Engine::Task PexaNetwork::Post(std::string url, Json paramsDic, OnSuc onSuc, OnError onError) {
  Log::i("Post request url:{}", url);
  Engine::HttpRequest request{.url = std::move(url), .body = Form(paramsDic), .timeout = timeout};
  request.SetHeader("Content-Type", "application/x-www-form-urlencoded");
  Log::i("request request param:{}", ToJsonText(paramsDic));
  AddCommonHeaders(request);
  Engine::WebRequest web(std::move(request));
  const Engine::WebResponse response = co_await web;
  Complete(response, onSuc, onError);
}

void PexaNetwork::Complete(const Engine::WebResponse& response, const OnSuc& onSuc,
                           const OnError& onError) {
  if (!response.Succeeded()) {
    Log::i(response.error);
    HideLoading();
    CallIfSet(onError, response.error);
  } else {
    Log::i(response.body);
    HideLoading();
    CallIfSet(onSuc, response.body);
  }
}

void PexaNetwork::Refuse(std::string_view url, const OnError& onError) {
  Log::e("not an http or https address: {}", url);
  HideLoading();
  CallIfSet(onError, std::string(kNoWebAddress));
}

void PexaNetwork::ShowLoading(std::string_view /*title*/, bool /*mask*/) {
  PexaUtils::IsPureMiniGame(nullptr, [] { CurrentSdkContext()->ShowLoading(); });
}

void PexaNetwork::HideLoading() {
  PexaUtils::IsPureMiniGame(nullptr, [] { CurrentSdkContext()->HideLoading(); });
}

std::string PexaNetwork::AddCommonParam(std::string url) {
  const std::string timestamp = std::to_string(PexaUtils::GetTimestampWithSeconds());
  const Pairs common = CommonParams(timestamp);
  const std::string appKey = AppKey();
  return PexaUtils::AddSignToGet(PexaUtils::AppendMissingParams(std::move(url), common), timestamp,
                                 appKey);
}

void PexaNetwork::AddCommonParam(Json& paramsDic) {
  if (!paramsDic.is_object()) throw ArgumentError("a signed request needs a map of parameters");
  const std::string timestamp = std::to_string(PexaUtils::GetTimestampWithSeconds());
  const Pairs common = CommonParams(timestamp);
  const std::string appKey = AppKey();
  for (const auto& [key, value] : common) {
    if (!paramsDic.contains(key) && !IsBlank(value)) paramsDic[key] = value;
  }
  PexaUtils::AddSignToPost(paramsDic, timestamp, appKey);
}

void PexaNetwork::AddCommonHeaders(Engine::HttpRequest& request) {
  SdkIdentity identity = CurrentSdkContext()->Identity();
  const Pairs headers = {{"x-f-uid", std::move(identity.pexa_uid)},
                         {"x-f-token", std::move(identity.pexa_token)},
                         {"x-f-channel-uid", std::move(identity.channel_uid)},
                         {"x-f-c-version", std::string(kPexaSDKVersion)},
                         {"x-f-version", Engine::GetHost().Info().app_version}};
  for (const auto& [name, value] : headers) {
    if (!value.empty()) request.SetHeader(name, PexaUtils::UrlEncode(value));
  }
}

}  // namespace Pexa::PexaSpace
