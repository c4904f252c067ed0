#include "sdk/foundation/pexa_network_bean.h"

#include <exception>

#include "base/error.h"
#include "sdk/foundation/log.h"

namespace Pexa::PexaSpace {
namespace {

const Json& Required(const Json& answer, std::string_view key) {
  const Json& member = Member(answer, key);
  if (!answer.contains(key)) throw FormatError("the answer has no \"{}\"", key);
  return member;
}

PexaNetworkBean Read(std::string_view result) {
  const Json answer = ParseJson(result);
  if (!answer.is_object()) throw FormatError("the answer is no JSON object");
  const Json& status = Required(answer, "status");
  const Json& msg = Required(answer, "msg");
  const Json& data = Required(answer, "data");
  if (status.is_null() || msg.is_null()) throw FormatError("the answer's status or msg is null");
  PexaNetworkBean bean;
  bean.Status = ParseNumber<int32_t>(TextOf(status));
  bean.Msg = TextOf(msg);
  if (data.is_object()) bean.Data = data;
  return bean;
}

}  // namespace

PexaNetworkBean PexaNetworkBean::Parse(std::string_view result) {
  try {
    return Read(result);
  } catch (const std::exception& error) {
    Log::e(error.what());
    return {.Status = 0, .Msg = std::string(kUnreadable), .Data = Json::object()};
  }
}

}  // namespace Pexa::PexaSpace
