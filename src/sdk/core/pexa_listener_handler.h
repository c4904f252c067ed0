// The result hub. Every outcome of the SDK becomes one call of OnResult, on whatever thread it
// happens. The hub offers the result to a chain of interceptors, which may swallow it, translate
// its code and text, start follow-up work or let it through; what one lets through is delivered to
// the game's listeners on the main thread, in the bridge's next drain (PexaSDKBridge).
//
// The interceptor contract:
// - Interceptors run synchronously on the caller's thread, in registration order. Each is chosen
//   by the code as first reported, and sees the code and text as the ones before it left them.
// - Each returns (forward, code, text). The code and text it returns become what the next one
//   sees, whether it forwards or not; a text that is a localisation key is replaced by the current
//   language's text after every interceptor.
// - Each forward posts one delivery per listener. Deliveries run after the whole chain and carry
//   the code and text as the last interceptor left them, so a result forwarded twice reaches each
//   listener twice with the same final values.
// - An interceptor may report new results; such a nested dispatch ends before the outer one goes
//   on, and the deliveries of both keep the order in which they were posted.
// - What an interceptor or event listener throws ends that result's dispatch and reaches the
//   reporter; deliveries already posted still run. Interceptors catch their own errors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/delegate.h"

namespace Pexa::PexaSpace {

// The game's listener. Main thread.
class PexaSDKListener {
 public:
  virtual ~PexaSDKListener() = default;
  virtual void OnResult(int32_t code, const std::string& data) = 0;
};

struct InterceptResult {
  bool forward = false;
  int32_t code = 0;
  std::string text;
};

// Registered by identity: keep the delegate to remove it.
using Interceptor = Delegate<InterceptResult(int32_t code, const std::string& text)>;

// The codes an interceptor or event listener is offered; empty for every code.
using CodeFilter = std::vector<int32_t>;

class PexaListenerHandler {
 public:
  // Sees every result that matches its filter before any interceptor, on the reporter's thread.
  class IEvent {
   public:
    virtual ~IEvent() = default;
    virtual void OnEvent(int32_t code, const std::string& data) = 0;
  };

  static PexaListenerHandler& Instance();

  // Any thread; a dispatch under way keeps the interceptors and event listeners it started with.
  // A listener is in the list at most once; registering an interceptor or event listener again
  // replaces its filter and keeps its place. The remove operations log whether they found it.
  void SetListener(std::shared_ptr<PexaSDKListener> listener, bool toTop);
  bool RemoveListener(const std::shared_ptr<PexaSDKListener>& listener);
  void SetInterceptor(Interceptor interceptor, CodeFilter codes);
  bool RemoveInterceptor(const Interceptor& interceptor);
  void SetEventListener(std::shared_ptr<IEvent> mEvent, CodeFilter codes);
  bool RemoveEventListener(const std::shared_ptr<IEvent>& mEvent);

  // Dispatches one result. With dontIntercept no interceptor runs and every listener receives the
  // result as reported. Any thread.
  void OnResult(int32_t code, std::string data, bool dontIntercept = false);

 private:
  PexaListenerHandler() = default;
};

// Reports one result to the hub, through the interceptor chain. Any thread.
void Report(int32_t code, std::string text);

// The device tools' interceptor: it forwards the device-tool codes (500 to 506, 600, 700 to 702,
// 800 to 804, 901 to 904, 911 to 916, 10001) and 5001, unchanged, and swallows every other code.
class ToolSDKHandler {
 public:
  // Registers the interceptor at the end of the chain, for every code; the destructor removes it.
  ToolSDKHandler();
  ToolSDKHandler(const ToolSDKHandler&) = delete;
  ToolSDKHandler& operator=(const ToolSDKHandler&) = delete;
  ~ToolSDKHandler();

 private:
  Interceptor interceptor_;
};

}  // namespace Pexa::PexaSpace
