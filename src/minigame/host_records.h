// The records that a mini-game host's API hands over and takes, with the field names that the
// host's API gives them. A host's own proxy fills and reads them; the native build makes only the
// few its proxy answers with. Plain data.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace Pexa::WebGLAdapter {

struct SystemInfo {
  // "label:value" for each field, in order, for a log line.
  std::string ToString() const;

  float pixelRatio = 0;
  double screenHeight = 0;
  double screenWidth = 0;
  std::string platform;
  std::string system;
  std::string model;
  std::string brand;
  double windowWidth = 0;
  double windowHeight = 0;
  std::string language;
  std::string performance;
  std::string storage;
  float titleBarHeight = 0;
  std::string version;
  std::string deviceOrientation;
};

// One finger, in the host's coordinates: y grows downwards from the top of the page.
struct Touch {
  float clientX = 0;
  float clientY = 0;
  float screenX = 0;
  float screenY = 0;
  double pressure = 0;
  int32_t identifier = 0;
  float pageX = 0;
  float pageY = 0;
};

// One touch event: the fingers it is about, and all that are down.
struct OnTouchStartListenerResult {
  std::vector<Touch> changedTouches;
  int64_t timeStamp = 0;
  std::vector<Touch> touches;
};

struct OnKeyboardInputListenerResult {
  std::string value;  // the keyboard's text so far
};

struct GeneralCallbackResult {
  std::string errMsg;
};

using GeneralCallback = std::function<void(const GeneralCallbackResult&)>;

struct ShowKeyboardOption {
  bool confirmHold = false;
  std::string confirmType;
  std::string defaultValue;
  double maxLength = 0;
  bool multiple = false;
  GeneralCallback complete;
  GeneralCallback fail;
  GeneralCallback success;
};

struct HideKeyboardOption {
  GeneralCallback complete;
  GeneralCallback fail;
  GeneralCallback success;
};

struct ResultReferrerInfo {
  std::string appId;
};

struct OnShowListenerResult {
  std::map<std::string, std::string> query;
  ResultReferrerInfo referrerInfo;
  std::optional<int32_t> scene;
  std::string innerSource;
  bool isRestored = false;
};

struct ReferrerInfo {
  std::string appId;
  Json extraData;
};

struct OnShowResponse {
  Json query;
  ReferrerInfo referrerInfo;
};

struct AlipayLaunchOptions {
  Json query;
  int32_t scene = 0;
  ReferrerInfo referrerInfo;
};

struct AlipayEnvObject {
  std::string USER_DATA_PATH;
  std::string clientName;
  std::string clientVersion;
  std::string clientEnv;
  std::string language;
  std::string platform;
};

struct AccessErrorResponse {
  int32_t error = 0;
  std::string errorMessage;
};

using ReadFileErrorResponse = AccessErrorResponse;

struct AccessAsyncResponse {
  std::string path;
  bool success = false;
  AccessErrorResponse fail;
};

struct WriteFileResponse {
  std::string filePath;
  bool success = false;
  AccessErrorResponse fail;
};

struct InputFiledValueResponse {
  std::string value;
};

struct WXBaseResponse {
  std::string callbackId;
  std::string errMsg;
};

struct WXStatInfo {
  int32_t mode = 0;
  int32_t size = 0;
  uint32_t lastAccessedTime = 0;
  uint32_t lastModifiedTime = 0;
};

struct WXStat {
  std::string path;
  WXStatInfo stats;
};

struct WXStatResponse : WXBaseResponse {
  std::vector<WXStat> stats;
  WXStatInfo one_stat;
};

struct InnerAudioContextParam {
  std::string src;
  bool loop = false;
  float startTime = 0;
  bool autoplay = false;
  float volume = 1;
  float playbackRate = 1;
  bool needDownload = false;
};

}  // namespace Pexa::WebGLAdapter
