// The envelope of every answer of the SDK's web services: {"status": 1, "msg": "...", "data": {}}.
// Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace Pexa::PexaSpace {

class PexaNetworkBean {
 public:
  // The message of an answer that cannot be read, which the game is shown.
  static constexpr std::string_view kUnreadable = "数据解析错误";

  // Never throws. Text that is not a JSON object, lacks "status", "msg" or "data", or whose
  // status is null or no 32-bit integer, is logged as an error and gives status 0, the message
  // kUnreadable and an empty data map. The status may be a number or its text.
  static PexaNetworkBean Parse(std::string_view result);

  bool IsSuccess() const { return Status == 1; }
  int32_t GetStatus() const { return Status; }
  const std::string& GetMsg() const { return Msg; }
  // "data" when it is an object; none otherwise.
  const std::optional<Json>& GetData() const { return Data; }

  int32_t Status = 0;
  std::string Msg;
  std::optional<Json> Data;
};

}  // namespace Pexa::PexaSpace
