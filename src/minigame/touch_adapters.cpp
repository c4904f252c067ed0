/*
 * Turns the host's touch events into a list of engine touches or into data for a dispatch
 * function. HostTouchEvents owns four listeners that lead to HandleTouch with the kind of event;
 * Init has to supply the proxy before AddTouchEvents can register them. DefaultTouchList keeps one
 * entry per finger, whose phase is changed by events and by PhaseChangeTo until RemoveEndedTouches
 * drops it. DefaultSDKTouch keeps no list and converts and dispatches each event at once.
 */
#include "minigame/touch_adapters.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"
#include "engine/console.h"
#include "engine/host.h"

namespace Pexa::WebGLAdapter {
namespace {

using Kind = HostTouchEvents::Kind;

struct KindNames {
  std::string_view label;  // for the console
  std::string_view key;    // for the dispatch function
};

KindNames NamesOf(Kind kind) {
  switch (kind) {
    case Kind::Start:
      return {"OnTouchStart", TouchKey::TouchStartKey};
    case Kind::Move:
      return {"OnTouchMove", TouchKey::TouchMoveKey};
    case Kind::End:
      return {"OnTouchEnd", TouchKey::TouchEndKey};
    case Kind::Cancel:
      return {"OnTouchCancl", TouchKey::TouchCancle};
  }
  // Reached only by a value outside the enumerators above. The switch has no default, so a
  // compiler can point out a kind that was left out.
  throw ArgumentError("no such touch event");
}

// The touches with y measured up from the bottom of a screen this many pixels high.
std::vector<TouchData> Upright(const std::vector<Touch>& touches, float screenHeight) {
  std::vector<TouchData> converted;
  converted.reserve(touches.size());
  for (const Touch& touch : touches) {
    // On a screen 1920 pixels high, a clientY of 100 becomes 1820; x and the identifier stay as
    // they are.
    converted.push_back({touch.identifier, {touch.clientX, screenHeight - touch.clientY}});
  }
  return converted;
}

}  // namespace

// The listeners capture this, so the object must stay at its address while they are registered.
HostTouchEvents::HostTouchEvents()
    : start_([this](const OnTouchStartListenerResult& event) { HandleTouch(Kind::Start, event); }),
      move_([this](const OnTouchStartListenerResult& event) { HandleTouch(Kind::Move, event); }),
      end_([this](const OnTouchStartListenerResult& event) { HandleTouch(Kind::End, event); }),
      cancel_(
          [this](const OnTouchStartListenerResult& event) { HandleTouch(Kind::Cancel, event); }) {}

HostTouchEvents::~HostTouchEvents() {
  // Listeners left registered would call into a destroyed object. The removal runs under LogErrors
  // because an exception that leaves a destructor ends the program.
  if (registered_) Engine::LogErrors([this] { RemoveTouchEvents(); });
}

void HostTouchEvents::SetDispatchEventFun(DispatchEvent dispatch) {
  dispatchEventFun_ = std::move(dispatch);
}

void HostTouchEvents::Init(std::shared_ptr<WebGLProxy> proxy) { adapter_ = std::move(proxy); }

WebGLProxy& HostTouchEvents::Proxy() const {
  if (!adapter_) throw StateError("the touch adapter has no platform proxy yet");
  return *adapter_;
}

void HostTouchEvents::AddTouchEvents() {
  WebGLProxy& proxy = Proxy();
  proxy.OnTouchStart(start_);
  proxy.OnTouchMove(move_);
  proxy.OnTouchEnd(end_);
  proxy.OnTouchCancel(cancel_);
  // Tells the destructor that there are listeners to take off.
  registered_ = true;
}

void HostTouchEvents::RemoveTouchEvents() {
  WebGLProxy& proxy = Proxy();
  proxy.OffTouchStart(start_);
  proxy.OffTouchMove(move_);
  proxy.OffTouchEnd(end_);
  proxy.OffTouchCancel(cancel_);
  registered_ = false;
}

int32_t DefaultTouchList::GetTouchCount() const { return static_cast<int32_t>(_touches.size()); }

Engine::Touch DefaultTouchList::GetTouch(int32_t index) const {
  // With two touches, 0 and 1 are valid, while -1 and 2 throw. An index holds only until
  // RemoveEndedTouches, which moves later touches down.
  if (index < 0 || index >= GetTouchCount()) {
    throw RangeError("touch {} of {} was asked for", index, _touches.size());
  }
  return _touches[index].touch;
}

// HandleTouch only marks touches as ended or canceled; they stay readable in their last phase
// until this is called.
void DefaultTouchList::RemoveEndedTouches() {
  std::erase_if(_touches, [](const TouchData2& data) {
    return data.touch.phase == Engine::TouchPhase::Ended ||
           data.touch.phase == Engine::TouchPhase::Canceled;
  });
}

// Visits each touch once; from Began to Moved, for example, changes the new touches and leaves an
// ended one alone.
void DefaultTouchList::PhaseChangeTo(Engine::TouchPhase orignal, Engine::TouchPhase target) {
  for (TouchData2& data : _touches) {
    if (data.touch.phase == orignal) data.touch.phase = target;
  }
}

// The pointer leads into _touches, so it must be used before the next add or removal.
TouchData2* DefaultTouchList::Find(int32_t identifier) {
  const auto found = std::ranges::find(_touches, identifier,
                                       [](const TouchData2& data) { return data.touch.finger_id; });
  return found == _touches.end() ? nullptr : &*found;
}

TouchData2& DefaultTouchList::FindOrAdd(int32_t identifier) {
  if (TouchData2* found = Find(identifier)) return *found;
  // Position and phase are left for HandleTouch to fill in.
  return _touches.emplace_back(TouchData2{.touch = {.finger_id = identifier, .tap_count = 1}});
}

void DefaultTouchList::HandleTouch(Kind kind, const OnTouchStartListenerResult& event) {
  if (kind == Kind::Cancel) {
    // A cancel applies to every listed touch, whichever fingers the event names.
    for (TouchData2& data : _touches) data.touch.phase = Engine::TouchPhase::Canceled;
    return;
  }
  for (const Touch& changed : event.changedTouches) {
    // A start for a finger still in the list reuses its entry, and a move for an unknown finger
    // adds one whose first phase is Moved. Only an end never adds.
    TouchData2* data =
        kind == Kind::End ? Find(changed.identifier) : &FindOrAdd(changed.identifier);
    // An end for a finger that never started has nothing to end; the others still do.
    if (!data) continue;
    data->touch.position = {changed.clientX, changed.clientY};
    if (kind == Kind::Start) {
      data->touch.phase = Engine::TouchPhase::Began;
      // Set by a start alone, so later moves and the end leave the time at which the touch began.
      data->timeStamp = event.timeStamp;
    } else {
      data->touch.phase =
          kind == Kind::Move ? Engine::TouchPhase::Moved : Engine::TouchPhase::Ended;
    }
  }
}

void DefaultSDKTouch::HandleTouch(Kind kind, const OnTouchStartListenerResult& event) {
  const KindNames names = NamesOf(kind);
  Engine::Console::Error(fmt::format("key:{}---timeStamp:{}", names.label, event.timeStamp));
  Engine::Console::Error("DefaultTouch WX_2TouchListenerData");
  // Read anew for each event, so the flip of y follows a change of the screen's height.
  const auto screenHeight = static_cast<float>(Engine::GetHost().Screen().height);
  const TouchListenerData data{.changedTouches = Upright(event.changedTouches, screenHeight),
                               .timeStamp = event.timeStamp,
                               .touches = Upright(event.touches, screenHeight)};
  // The data is a local that ends with this call, so a dispatch function that needs it later has
  // to keep a copy.
  CallIfSet(DispatchEventFun(), names.key, data);
}

}  // namespace Pexa::WebGLAdapter
