// What the start-up learns besides the launch configurations: the launch options a host page may
// give, and the launch data the SDK delivers. Both are read from JSON texts; a reading error is
// logged and the fields read before it keep their values. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/describe/enum.hpp>

#include "base/json.h"

namespace Pexa::App {

// A launch option that may be absent.
enum class BoolState : int32_t { Null = -1, False = 0, True = 1 };
BOOST_DESCRIBE_ENUM(BoolState, Null, False, True)

std::string_view BoolStateName(BoolState state);

// Null for an absent member; True when its text is "true" in any case; False otherwise.
BoolState ReadBoolState(const Json& object, std::string_view key);

// The launch options of a host page. The native build is given none.
struct JsExtraData {
  // Reads a JSON object of options; an empty text does nothing.
  void ParseData(std::string_view text);

  BoolState debug = BoolState::Null;
  BoolState ssl = BoolState::Null;
  float dpiScale = 0;
  std::string channelId;
  std::string resUrl;
  std::string resVersion;
  std::string wxAppId;
  std::string domain;
  std::string logLevel;
  BoolState pbLog = BoolState::Null;
  BoolState resLog = BoolState::Null;
  BoolState sdkLog = BoolState::Null;
  BoolState ssLog = BoolState::Null;
  std::string ssAppId;
};

// The launch data of the SDK: the text that came with its start, and its extra launch data.
struct SdkExtraData {
  void ParseInitData(std::string_view text);
  void ParseData(std::string_view text);

  BoolState debug = BoolState::Null;
  BoolState tishen = BoolState::Null;
  std::string resUrl;
  std::string resVersion;
  std::string initQuery;
  std::string privacyAgreement;
  std::string userAgreement;
};

}  // namespace Pexa::App
