#include "sdk/services/service_call.h"

#include <memory>
#include <utility>

#include "base/error.h"
#include "base/numbers.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"

namespace Pexa::PexaSpace {
namespace {

// Runs a failure callback; a second failure inside it must not escape into the frame.
template <class Callback, class Argument>
void RunGuarded(const Callback& callback, const Argument& argument) {
  try {
    if (callback) callback(argument);
  } catch (const std::exception& error) {
    Log::e("service callback failed: {}", error.what());
  }
}

}  // namespace

void PostService(ServiceCall call) {
  auto shared = std::make_shared<ServiceCall>(std::move(call));
  Json params = std::move(shared->params);
  const std::string url = shared->url;
  PexaNetwork::Instance().DoPost(
      url, params,
      [shared](const std::string& text) {
        if (shared->owner.expired()) return;
        try {
          shared->onAnswer(PexaNetworkBean::Parse(text), text);
        } catch (const std::exception& error) {
          if (!shared->onBroken) return Log::e("service answer unusable: {}", error.what());
          RunGuarded(shared->onBroken, error);
        }
      },
      [shared](const std::string& error) {
        if (!shared->owner.expired()) RunGuarded(shared->onError, error);
      },
      shared->showLoading, true);
}

void Report(int32_t code, std::string text) {
  PexaListenerHandler::Instance().OnResult(code, std::move(text));
}

const Json& Required(const Json& object, std::string_view key) {
  const Json& member = Member(object, key);
  if (member.is_null()) throw FormatError("the answer lacks \"{}\"", key);
  return member;
}

int32_t IntegerOf(const Json& object, std::string_view key) {
  if (const std::optional<int32_t> value = NumberOf<int32_t>(Required(object, key))) return *value;
  throw FormatError("\"{}\" is no 32-bit integer", key);
}

const Json& DataOf(const PexaNetworkBean& bean) {
  if (!bean.Data) throw FormatError("the answer carries no data object");
  return *bean.Data;
}

Json ExpandServerList(const Json& data) {
  const Json& list = Member(data, "server_list");
  if (!list.is_array()) throw FormatError("the answer's \"server_list\" is no list");
  const Json& header = Member(data, "server_header");
  if (header.is_null()) return list;
  if (!header.is_array()) throw FormatError("the answer's \"server_header\" is no list");
  Json servers = Json::array();
  for (const Json& row : list) {
    if (!row.is_array()) throw FormatError("a server row is no list");
    if (row.size() > header.size()) throw FormatError("a server row is longer than its header");
    Json server = Json::object();
    for (size_t column = 0; column < row.size(); ++column) {
      server[TextOf(header[column])] = row[column];
    }
    servers.push_back(std::move(server));
  }
  return servers;
}

}  // namespace Pexa::PexaSpace
