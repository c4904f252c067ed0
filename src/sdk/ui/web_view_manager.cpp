#include "sdk/ui/web_view_manager.h"

#include <algorithm>
#include <utility>

#include "base/delegate.h"
#include "base/json.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/foundation/request_sign.h"

namespace Pexa::PexaSpace {
WebViewManager::WebViewManager(OnInvokeSetConfig onInvokeSetConfig, OnInvokeShow onInvokeShow)
    : _onInvokeSetConfig(std::move(onInvokeSetConfig)), _onInvokeShow(std::move(onInvokeShow)) {}

WebViewManager& WebViewManager::SetConfig(const Config& config) {
  CallIfSet(_onInvokeSetConfig, GetConfigJson(config));
  return *this;
}

void WebViewManager::Create() { CallIfSet(_onInvokeShow); }

std::string WebViewManager::GetConfigJson(const Config& config) {
  const Json json = {{"url", config.Url},
                     {"tittle", config.Tittle},
                     {"isModal", config.IsModal},
                     {"orientation", config.ContentOrientation},
                     {"isNeedShowBar", config.IsNeedShowBar},
                     {"displayBtns", config.DisplayBtns()},
                     {"absoluteWidth", config.AbsoluteWidth},
                     {"absoluteHeight", config.AbsoluteHeight},
                     {"widthScale", config.WidthScale},
                     {"heightScale", config.HeightScale},
                     {"presetSize", config.PresetSize},
                     {"transparent", config.Transparent}};
  return ToJsonText(json);
}

using Builder = WebViewManager::Config::Builder;

Builder& Builder::SetUrl(std::string_view url) {
  const std::pair<std::string, std::string> identity[] = {
      {"pexa_uid", PexaSDKCache::pexa_uid},
      {"pexa_token", PexaSDKCache::pexa_token},
      {"channel_id", PexaSDKCache::channel_id},
      {"channel_uid", PexaSDKCache::channel_uid}};
  config.Url = PexaUtils::AppendMissingParams(std::string(url), identity);
  return *this;
}

Builder& Builder::SetTittle(std::string_view tittle) {
  config.Tittle = tittle;
  return *this;
}

Builder& Builder::SetTransparent(bool transparent) {
  config.Transparent = transparent;
  return *this;
}

Builder& Builder::IsModal(bool isModal) {
  config.IsModal = isModal;
  return *this;
}

Builder& Builder::SetOrientation(int32_t contentOrientation) {
  config.ContentOrientation = contentOrientation;
  return *this;
}

Builder& Builder::ShowBar(bool isNeedShowBar) {
  config.IsNeedShowBar = isNeedShowBar;
  return *this;
}

Builder& Builder::SetPresetSizeMode(std::string_view presetSize) {
  config.PresetSize = presetSize;
  return *this;
}

Builder& Builder::SetSize(double absWidth, double absHeight) {
  config.AbsoluteWidth = absWidth;
  config.AbsoluteHeight = absHeight;
  return *this;
}

Builder& Builder::SetPercentage(double widthScale, double heightScale) {
  config.WidthScale = widthScale;
  config.HeightScale = heightScale;
  return *this;
}

Builder& Builder::Hide(bool show, std::string_view button) {
  if (!show) std::erase(config.displayBtns, button);
  return *this;
}

Builder& Builder::ShowBtnBack(bool show) { return Hide(show, BtnBack); }
Builder& Builder::ShowBtnForWard(bool show) { return Hide(show, BtnForward); }
Builder& Builder::ShoeBtnRefresh(bool show) { return Hide(show, BtnRefresh); }
Builder& Builder::ShowBtnCancel(bool show) { return Hide(show, BtnCancel); }

}  // namespace Pexa::PexaSpace
