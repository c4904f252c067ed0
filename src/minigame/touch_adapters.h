// Touches from a mini-game host's API, turned into what the game reads: a list of engine touch
// records for the UI's input layer (DefaultTouchList), and keyed touch events with y growing
// upwards for SDK code (DefaultSDKTouch). Both take the host's events through the platform proxy.
// The host delivers its events on the main thread; nothing here locks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/geometry.h"
#include "engine/input.h"
#include "minigame/webgl_proxy.h"

namespace Pexa::WebGLAdapter {

namespace TouchKey {
inline constexpr std::string_view TouchStartKey = "TouchStart";
inline constexpr std::string_view TouchMoveKey = "TouchMove";
inline constexpr std::string_view TouchEndKey = "TouchEnd";
inline constexpr std::string_view TouchCancle = "TouchCancel";
}  // namespace TouchKey

struct TouchData {
  int32_t Identifier = 0;
  Engine::Vector2 Pos;
};

struct TouchListenerData {
  std::vector<TouchData> changedTouches;
  int64_t timeStamp = 0;
  std::vector<TouchData> touches;
};

// One finger of the touch list: the engine's record, and the host time of its start.
struct TouchData2 {
  Engine::Touch touch;
  int64_t timeStamp = 0;
};

using DispatchEvent = std::function<void(std::string_view key, const TouchListenerData& data)>;

class ITouchHandler {
 public:
  virtual ~ITouchHandler() = default;

  virtual const DispatchEvent& DispatchEventFun() const = 0;
  virtual void SetDispatchEventFun(DispatchEvent dispatch) = 0;
  // Keeps the proxy whose events the next two operations register and remove.
  virtual void Init(std::shared_ptr<WebGLProxy> proxy) = 0;
  // Register and remove the four touch handlers with the proxy: start, move, end, cancel. Throw
  // StateError before Init, and whatever the proxy throws: NotImplementedError in the native build.
  virtual void AddTouchEvents() = 0;
  virtual void RemoveTouchEvents() = 0;
};

class ITouchListHandler {
 public:
  virtual ~ITouchListHandler() = default;

  virtual int32_t GetTouchCount() const = 0;
  // A copy of the record at that place in the list. Throws RangeError.
  virtual Engine::Touch GetTouch(int32_t index) const = 0;
  // The live list, in the order the fingers first appeared.
  virtual std::vector<TouchData2>& GetTouches() = 0;
  // Drops the fingers that have ended or were cancelled.
  virtual void RemoveEndedTouches() = 0;
  virtual void PhaseChangeTo(Engine::TouchPhase orignal, Engine::TouchPhase target) = 0;
};

// The registration that both adapters share. What the proxy delivers goes to HandleTouch.
class HostTouchEvents : public ITouchHandler {
 public:
  enum class Kind { Start, Move, End, Cancel };

  HostTouchEvents();
  // Removes the handlers that are still registered, so the proxy never calls a dead adapter.
  ~HostTouchEvents() override;
  HostTouchEvents(const HostTouchEvents&) = delete;
  HostTouchEvents& operator=(const HostTouchEvents&) = delete;

  const DispatchEvent& DispatchEventFun() const override { return dispatchEventFun_; }
  void SetDispatchEventFun(DispatchEvent dispatch) override;
  void Init(std::shared_ptr<WebGLProxy> proxy) override;
  void AddTouchEvents() override;
  void RemoveTouchEvents() override;

 protected:
  virtual void HandleTouch(Kind kind, const OnTouchStartListenerResult& event) = 0;

 private:
  WebGLProxy& Proxy() const;

  std::shared_ptr<WebGLProxy> adapter_;
  DispatchEvent dispatchEventFun_;
  TouchListener start_;
  TouchListener move_;
  TouchListener end_;
  TouchListener cancel_;
  bool registered_ = false;
};

// The fingers as engine touch records, in the host's client coordinates. It keeps a dispatch
// function for its ITouchHandler side but never calls it.
class DefaultTouchList : public HostTouchEvents, public ITouchListHandler {
 public:
  int32_t GetTouchCount() const override;
  Engine::Touch GetTouch(int32_t index) const override;
  std::vector<TouchData2>& GetTouches() override { return _touches; }
  void RemoveEndedTouches() override;
  void PhaseChangeTo(Engine::TouchPhase orignal, Engine::TouchPhase target) override;

 protected:
  // Start and move find or make each changed finger's record; end marks the records it knows
  // and passes over the fingers it has none of; cancel marks every record.
  void HandleTouch(Kind kind, const OnTouchStartListenerResult& event) override;

 private:
  TouchData2& FindOrAdd(int32_t identifier);
  TouchData2* Find(int32_t identifier);

  std::vector<TouchData2> _touches;
};

// Hands each host event to the dispatch function, when set, as a TouchListenerData whose
// positions have y measured up from the bottom of the screen.
class DefaultSDKTouch : public HostTouchEvents {
 protected:
  void HandleTouch(Kind kind, const OnTouchStartListenerResult& event) override;
};

// The hosts' own adapters, for their factories to build. They do what the default ones do.
class DouyinTouch final : public DefaultTouchList {};
class MGCTouch final : public DefaultTouchList {};
class WeChatTouch final : public DefaultTouchList {};
class DouyinSDKTouch final : public DefaultSDKTouch {};
class MGCSDKTouch final : public DefaultSDKTouch {};
class WeChatSDKTouch final : public DefaultSDKTouch {};

}  // namespace Pexa::WebGLAdapter
