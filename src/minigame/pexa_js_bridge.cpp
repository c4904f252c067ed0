/*
 * Pairs calls to the host page's script with the JSON answers that come back later. Call stores a
 * callback under a fresh number and sends that number along; OnMessage routes the answer by method
 * name to OnJsCallbackMessage, which parses it and has OnJSCallback take the callback out and run
 * it. The page's own messages go through OnJsMessage to the single global handler. The table, the
 * counter and that handler share one BridgeState. Init makes the receiver object, so it has to
 * come before answers are expected.
 */
#include "minigame/pexa_js_bridge.h"

#include <exception>
#include <map>

#include <fmt/format.h>

#include "base/error.h"
#include "base/json.h"
#include "base/text.h"
#include "engine/console.h"
#include "engine/run_state.h"
#include "minigame/host_page.h"
#include "sdk/core/named_component.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/foundation/log.h"

namespace Pexa::PexaSpace {
namespace {

// callbackCount is the number last given out, not the size of the table: entries leave when they
// are answered, while the count goes on.
struct BridgeState {
  std::map<int32_t, JsCallbackHolder> _callbackList;
  int32_t callbackCount = 0;
  GlobalJsCallback _globalCallback;
};

BridgeState& State() {
  static Engine::PerRun<BridgeState> state;
  return *state;
}

// Runs a callback of the bridge's user; what it throws goes to the console, so that one faulty
// callback cannot stop the messages after it.
template <class Function>
void RunGuarded(std::string_view what, Function function) {
  try {
    function();
  } catch (const std::exception& error) {
    Engine::Console::Warning(fmt::format("PexaSDK--{} threw: {}", what, error.what()));
  }
}

// The message as a JSON object. Throws FormatError.
Json ParseMessage(std::string_view msg) {
  Json message = ParseJson(msg);
  if (!message.is_object()) throw FormatError("the message is no JSON object");
  return message;
}

// The callback number: the low 32 bits of an integer "id". Throws FormatError.
int32_t CallbackNumber(const Json& message) {
  const Json& id = Member(message, "id");
  if (!id.is_number_integer()) throw FormatError("the message has no integer \"id\"");
  // Narrowed through unsigned types, which keeps the low 32 bits: 4294967297 becomes 1, and -1
  // stays -1.
  return static_cast<int32_t>(static_cast<uint32_t>(id.get<uint64_t>()));
}

// A member that may be missing or null. Throws CastError for any other value that is no text.
JsText OptionalText(const Json& message, std::string_view key) {
  const Json& value = Member(message, key);
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) {
    throw CastError("\"{}\" must be a text or null; it is of type {}", key, value.type_name());
  }
  return value.get<std::string>();
}

void RunGlobalCallback(const JsText& funcName, const JsText& err, const JsText& msg) {
  // Held for the call, so the handler may replace itself.
  const GlobalJsCallback callback = State()._globalCallback;
  if (callback) RunGuarded("OnJsMessage", [&] { callback(funcName, err, msg); });
}

void OnInitAnswer(const JsText& err, const JsText& args) {
  PexaListenerHandler& hub = PexaListenerHandler::Instance();
  // On success the data is not passed on. On failure a missing one leaves the separator at the
  // end: the error "timeout" without data is reported as "timeout: ".
  if (!err || IsBlank(*err)) return hub.OnResult(PexaSDKCode::Init_Suc, "");
  Log::e(*err);
  hub.OnResult(PexaSDKCode::Init_Fail, *err + ": " + args.value_or(""));
}

}  // namespace

int32_t PexaJsBridgeCore::SetCallback(JsCallback callback) {
  BridgeState& state = State();
  // Added as unsigned because signed overflow is undefined; after 2147483647 the count goes on at
  // -2147483648. The first number is 1, which leaves 0 to the calls without a callback.
  state.callbackCount = static_cast<int32_t>(static_cast<uint32_t>(state.callbackCount) + 1);
  state._callbackList[state.callbackCount] = JsCallbackHolder{std::move(callback)};
  return state.callbackCount;
}

void PexaJsBridgeCore::SetGlobalCallback(GlobalJsCallback callback) {
  State()._globalCallback = std::move(callback);
}

void PexaJsBridgeCore::OnJsCallbackMessage(std::string_view msg) {
  Engine::Console::Log(msg);
  Json message;
  int32_t id = 0;
  // Until the number is known there is no callback to tell, so a failure in this block ends at the
  // console.
  try {
    message = ParseMessage(msg);
    id = CallbackNumber(message);
  } catch (const Error& error) {
    Engine::Console::Error(fmt::format("PexaSDK--OnJsCallbackMessage, error: {}", error.what()));
    return;
  }
  JsText err;
  JsText args;
  // From here the number is known, so a member of the wrong type is answered instead of dropped:
  // {"id": 3, "err": 5} runs callback 3 with the cast message as its error.
  try {
    err = OptionalText(message, "err");
    args = OptionalText(message, "args");
  } catch (const CastError& error) {
    Engine::Console::Warning(error.what());
    return OnJSCallback(id, error.what(), "Parameter parsing failed");
  }
  OnJSCallback(id, err, args);
}

void PexaJsBridgeCore::OnJSCallback(int32_t id, const JsText& error, const JsText& args) {
  auto& callbacks = State()._callbackList;
  const auto found = callbacks.find(id);
  // A second answer to the same number ends here, and so does an answer to a call made under 0.
  if (found == callbacks.end()) return;
  // Removed first: the answer is spent even if its callback throws or answers again.
  const JsCallbackHolder holder = std::move(found->second);
  callbacks.erase(found);
  RunGuarded("OnJSCallback", [&] { holder.Call(error, args); });
}

void PexaJsBridgeCore::OnJsMessage(std::string_view msg) {
  Engine::Console::Log(fmt::format("PexaSDK--OnJsMessage, message: {}", msg));
  JsText funcName;
  JsText err;
  JsText args;
  try {
    const Json message = ParseMessage(msg);
    const Json& name = Member(message, "funcName");
    // A missing, null or empty name drops the message before the global handler sees it. A name of
    // another type, such as 7, passes this test and makes OptionalText throw below.
    if (name.is_null() || (name.is_string() && name.get_ref<const std::string&>().empty())) {
      Engine::Console::Warning(fmt::format("Invalid funcName is returned from JS, {}", msg));
      return;
    }
    funcName = OptionalText(message, "funcName");
    err = OptionalText(message, "err");
    args = OptionalText(message, "args");
  } catch (const Error& error) {
    Engine::Console::Warning(error.what());
    // funcName holds what was read before the failure: the name when "err" or "args" is at fault,
    // none when the JSON or the name itself is.
    return RunGlobalCallback(funcName, error.what(), error.what());
  }
  RunGlobalCallback(funcName, err, args);
}

bool PexaJsBridgeCore::OnMessage(std::string_view method, std::string_view argument) {
  if (method == "OnJsCallbackMessage") {
    OnJsCallbackMessage(argument);
  } else if (method == "OnJsMessage") {
    OnJsMessage(argument);
  } else {
    return false;
  }
  return true;
}

namespace PexaJsBridge {

void Init() {
  // The receiver is made before "init" is called, so it is there when the answer arrives.
  FindOrMakeNamed<PexaJsBridgeCore>(PexaJsBridgeCore::kObjectName).Owner().KeepAcrossScenes();
  Call("init", "", OnInitAnswer);
}

void Call(std::string_view name, std::string_view args, JsCallback callback) {
  // The callback is registered before the page function is entered, so an answer sent during the
  // call already finds it.
  QVSDK_Call_JS(name, args, PexaJsBridgeCore::SetCallback(std::move(callback)));
}

void Call(std::string_view name, std::string_view args) {
  Engine::Console::Log(
      fmt::format("QVSDK_CS\t\tready to calling js function: {}, args: {}", name, args));
  QVSDK_Call_JS(name, args, 0);
}

void SetGlobalCallback(GlobalJsCallback callback) {
  PexaJsBridgeCore::SetGlobalCallback(std::move(callback));
}

std::optional<std::string> QVSDK_Call_JS(std::string_view name, std::string_view args,
                                         int32_t callbackID) {
  return WebGLAdapter::CallHostPage(name, args, callbackID, [&] {
    return fmt::format("PexaSDK Calling JS: {}, {}, {}", name, args, callbackID);
  });
}

}  // namespace PexaJsBridge
}  // namespace Pexa::PexaSpace
