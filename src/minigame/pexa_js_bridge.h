// The SDK's path to its own script on a mini-game host's page. A call names a page function, gives
// it one text and a callback number; the page answers later with the message OnJsCallbackMessage
// to the scene object "QVSDK_MainGameObject", and the callback of that number runs once. The page
// may also send OnJsMessage of its own accord, which goes to one global handler. Without a page,
// as in the native build, every call only warns and no answer comes.
//
// Messages are JSON objects: {"id": number, "err": text or null, "args": text or null} answers a
// call, {"funcName": text, "err": ..., "args": ...} is the page's own; "err" and "args" may be
// missing. A malformed message is written to the console and, where its number or the global
// handler is known, reported to that callback with the reason; nothing is thrown to the page. A
// callback that never gets its answer stays registered.
//
// Main thread, which is also where the engine delivers the page's messages; nothing here locks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/delegate.h"
#include "engine/run_state.h"
#include "engine/scene_object.h"

namespace Pexa::PexaSpace {

using JsText = std::optional<std::string>;

// The answer to one call: the error, none on success, and the data.
using JsCallback = std::function<void(const JsText& error, const JsText& args)>;
// A message the page sent of its own accord.
using GlobalJsCallback =
    std::function<void(const JsText& funcName, const JsText& err, const JsText& msg)>;

struct JsCallbackHolder {
  void Call(const JsText& error, const JsText& args) const { CallIfSet(callback, error, args); }

  JsCallback callback;
};

// The receiver on "QVSDK_MainGameObject", with the table of callbacks waiting for their answer.
class PexaJsBridgeCore final : public Engine::Component {
 public:
  static constexpr std::string_view kObjectName = "QVSDK_MainGameObject";

  // Registers a callback under the next number, counting from 1; numbers are never reused.
  static int32_t SetCallback(JsCallback callback);
  // Replaces the handler of the page's own messages; an empty one drops them.
  static void SetGlobalCallback(GlobalJsCallback callback);

  // The two receivers, which the page addresses by these names.
  static void OnJsCallbackMessage(std::string_view msg);
  static void OnJsMessage(std::string_view msg);

  // Removes the callback of the number, then runs it; a number without one does nothing. What the
  // callback throws is written to the console as a warning.
  static void OnJSCallback(int32_t id, const JsText& error, const JsText& args);

 protected:
  bool OnMessage(std::string_view method, std::string_view argument) override;
};

namespace PexaJsBridge {

// Launch texts that others keep here; the bridge itself reads none of them.
inline std::string from;
inline std::string gdt_vid;
inline std::string ad_chanel;
inline const Engine::RestoredAtEnd kept{from, gdt_vid, ad_chanel};

// Makes the receiver, which survives scene loads, and calls the page's "init". Its answer reports
// 101 with the empty text to the result hub when the error is none or blank, and otherwise 102
// with the error, ": " and the data. Call it once per process.
void Init();

// Calls a page function with a callback for its answer.
void Call(std::string_view name, std::string_view args, JsCallback callback);
// Calls a page function under the number 0, which has no callback: an answer is dropped.
void Call(std::string_view name, std::string_view args);

void SetGlobalCallback(GlobalJsCallback callback);

// The page function itself; without a page it warns "PexaSDK Calling JS: ..." and gives none.
std::optional<std::string> QVSDK_Call_JS(std::string_view name, std::string_view args,
                                         int32_t callbackID);

}  // namespace PexaJsBridge
}  // namespace Pexa::PexaSpace
