// A web view to open: its address with the user's identity, title, modality, orientation, bar and
// buttons, size and transparency. The game builds a Config, hands it to ToolSDK::ShowWebview, and
// opens the view with Create on the manager it gets back:
//
//   WebViewManager::Config::Builder builder;
//   builder.SetUrl("https://example.com/notice").SetTittle("公告").ShowBtnForWard(false);
//   ToolSDK::GetInstance().ShowWebview(builder.Build()).Create();
//
// The device tools decide what setting the configuration and showing mean: the Android side lays
// the view out, the simulation opens the address in the browser. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Pexa::PexaSpace {

class WebViewManager {
 public:
  // How the page's content is oriented.
  static constexpr int32_t ContentFollow = 0;
  static constexpr int32_t ContentPortrait = 1;
  static constexpr int32_t ContentLandscape = 2;
  // The preset sizes.
  static constexpr std::string_view Full = "FULL";
  static constexpr std::string_view Large = "LARGE";
  static constexpr std::string_view Medium = "MEDIUM";
  static constexpr std::string_view Small = "SMALL";
  // The buttons of the bar.
  static constexpr std::string_view BtnBack = "BACK";
  static constexpr std::string_view BtnForward = "FORWARD";
  static constexpr std::string_view BtnRefresh = "REFRESH";
  static constexpr std::string_view BtnCancel = "CANCEL";

  class Config {
   public:
    class Builder;

    // The buttons that the bar shows, in this order.
    const std::vector<std::string>& DisplayBtns() const { return displayBtns; }

    std::string Url;
    std::string Tittle;
    bool IsModal = false;
    int32_t ContentOrientation = ContentFollow;
    bool IsNeedShowBar = true;
    double AbsoluteWidth = 0;
    double AbsoluteHeight = 0;
    double WidthScale = 0;
    double HeightScale = 0;
    std::string PresetSize = std::string(Medium);
    bool Transparent = false;

   private:
    std::vector<std::string> displayBtns = {std::string(BtnBack), std::string(BtnForward),
                                            std::string(BtnRefresh), std::string(BtnCancel)};
  };

  using OnInvokeSetConfig = std::function<void(const std::string& config)>;
  using OnInvokeShow = std::function<void()>;

  WebViewManager(OnInvokeSetConfig onInvokeSetConfig, OnInvokeShow onInvokeShow);

  // Hands the configuration's JSON to the device tools at once.
  WebViewManager& SetConfig(const Config& config);
  // Opens the web view.
  void Create();

  // One object with the keys "url", "tittle", "isModal", "orientation", "isNeedShowBar",
  // "displayBtns", "absoluteWidth", "absoluteHeight", "widthScale", "heightScale", "presetSize"
  // and "transparent", in this order.
  static std::string GetConfigJson(const Config& config);

 private:
  OnInvokeSetConfig _onInvokeSetConfig;
  OnInvokeShow _onInvokeShow;
};

// Each setter returns the builder, so that calls chain.
class WebViewManager::Config::Builder {
 public:
  // The address, with each identity parameter of the logged-in user that its query lacks and
  // whose value is not blank: "pexa_uid", "pexa_token", "channel_id" and "channel_uid", in this
  // order, their values escaped.
  Builder& SetUrl(std::string_view url);
  Builder& SetTittle(std::string_view tittle);
  Builder& SetTransparent(bool transparent);
  Builder& IsModal(bool isModal);
  Builder& SetOrientation(int32_t contentOrientation);
  Builder& ShowBar(bool isNeedShowBar);
  Builder& SetPresetSizeMode(std::string_view presetSize);
  Builder& SetSize(double absWidth, double absHeight);
  Builder& SetPercentage(double widthScale, double heightScale);
  // With false the button leaves the bar; with true nothing changes, so a button that has left
  // does not come back.
  Builder& ShowBtnBack(bool show);
  Builder& ShowBtnForWard(bool show);
  Builder& ShoeBtnRefresh(bool show);
  Builder& ShowBtnCancel(bool show);

  // The builder's own configuration, which later setters go on changing.
  Config& Build() { return config; }

 private:
  Builder& Hide(bool show, std::string_view button);

  Config config;
};

}  // namespace Pexa::PexaSpace
