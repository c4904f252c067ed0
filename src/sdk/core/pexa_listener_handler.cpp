/*
 * Carries each SDK result along a chain: event listeners hear it first, interceptors may then
 * rewrite it and decide whether it is forwarded, and listeners get it through the bridge's queue.
 * The registrations sit in tables under one lock, and a dispatch copies what it needs, so
 * callbacks run without the lock and may add or remove entries. Deliveries collect per thread
 * until the outermost dispatch ends. ToolSDKHandler takes part as an ordinary interceptor.
 */
#include "sdk/core/pexa_listener_handler.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include <fmt/format.h>

#include "engine/console.h"
#include "engine/run_state.h"
#include "sdk/core/pexa_localization_manager.h"
#include "sdk/core/pexa_sdk_bridge.h"
#include "sdk/foundation/log.h"

namespace Pexa::PexaSpace {
namespace {

using Listener = std::shared_ptr<PexaSDKListener>;
using EventListener = std::shared_ptr<PexaListenerHandler::IEvent>;

template <class Range, class Value>
bool Holds(const Range& range, const Value& value) {
  return std::ranges::find(range, value) != std::ranges::end(range);
}

template <class Key>
struct Registration {
  Key key;
  CodeFilter codes;

  // An empty filter accepts every code.
  bool Accepts(int32_t code) const { return codes.empty() || Holds(codes, code); }
};

// The tables, guarded by one lock; a dispatch works on a copy, taken when it starts.
struct Tables {
  std::mutex mutex;
  std::vector<Registration<Interceptor>> interceptors;
  std::vector<Registration<EventListener>> eventListeners;
  std::vector<Listener> callbackList;
};

Tables& GetTables() {
  static Engine::PerRun<Tables> tables;
  return *tables;
}

// A key that is registered again gets the new codes but keeps its place, so its turn in the chain
// does not change. The caller holds the lock.
template <class Key>
void Register(std::vector<Registration<Key>>& table, Key key, CodeFilter codes) {
  const auto found = std::ranges::find(table, key, &Registration<Key>::key);
  if (found != table.end()) {
    found->codes = std::move(codes);
  } else {
    table.push_back({std::move(key), std::move(codes)});
  }
}

// The caller holds the lock here too.
template <class Key>
bool Unregister(std::vector<Registration<Key>>& table, const Key& key) {
  return std::erase_if(table, [&](const auto& entry) { return entry.key == key; }) > 0;
}

bool LogRemoved(std::string_view what, bool removed) {
  Log::t("Remove {} :{}", what, removed ? "True" : "False");
  return removed;
}

// One result as it moves along the chain. It is written by the dispatch alone, and read by the
// deliveries only once the dispatch has ended.
struct ResultRecord {
  // The result as it came in; filters of interceptors test this code, and uninterrupted deliveries
  // use both fields.
  int32_t reportedCode;
  std::string reportedText;
  // The result as the latest interceptor left it.
  int32_t code;
  std::string text;
};

// The deliveries of the dispatches under way on this thread, outer and nested, in the order they
// were posted. They reach the bridge's queue when the outermost dispatch ends, however it ends, so
// the drain never sees a record that the chain is still changing.
struct PendingDeliveries {
  int depth = 0;
  std::vector<Action> actions;
};
// Being per thread, it needs no lock, and a dispatch on another thread does not count towards this
// depth.
thread_local PendingDeliveries pending;

class DispatchScope {
 public:
  DispatchScope() { ++pending.depth; }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
  ~DispatchScope() {
    // If an interceptor reports a second result, depth goes from 1 to 2. The inner end brings it
    // back to 1 and posts nothing; the outer end reaches 0 and posts the actions of both.
    if (--pending.depth > 0) return;
    // The exchange empties the list before the first post, so a dispatch that begins during the
    // loop fills a list of its own.
    for (Action& action : std::exchange(pending.actions, {})) {
      PexaSDKBridge::PostCallback(std::move(action));
    }
  }
};

// A standard exception from one listener stops here and does not reach the code that runs the
// queued action.
void Deliver(const Listener& listener, int32_t code, const std::string& text) {
  try {
    listener->OnResult(code, text);
  } catch (const std::exception& error) {
    Engine::Console::Error(
        fmt::format("游戏处理回调异常，请检查回调处理代码 code={}，data={}", code, text));
    Engine::Console::Error(error.what());
  }
}

void PostToAll(const std::vector<Listener>& listeners,
               const std::shared_ptr<const ResultRecord>& record, bool asReported) {
  for (const Listener& listener : listeners) {
    // The action shares ownership of listener and record, so a listener removed before the
    // delivery still receives it. The record's fields are read when the action runs: if one
    // interceptor forwards 500 and a later one changes it to 501, the listeners get 501.
    pending.actions.push_back([listener, record, asReported] {
      if (asReported) {
        Deliver(listener, record->reportedCode, record->reportedText);
      } else {
        Deliver(listener, record->code, record->text);
      }
    });
  }
}

template <class Key>
std::vector<Registration<Key>> Copy(const std::vector<Registration<Key>>& table) {
  // The table arrives by reference and is copied only under the lock.
  const std::scoped_lock lock(GetTables().mutex);
  return table;
}

std::vector<Listener> CurrentListeners() {
  const std::scoped_lock lock(GetTables().mutex);
  return GetTables().callbackList;
}

}  // namespace

PexaListenerHandler& PexaListenerHandler::Instance() {
  static PexaListenerHandler handler;
  return handler;
}

void PexaListenerHandler::SetListener(std::shared_ptr<PexaSDKListener> listener, bool toTop) {
  if (!listener) return;
  Tables& tables = GetTables();
  const std::scoped_lock lock(tables.mutex);
  // A listener already present keeps its place, even when toTop is set.
  if (Holds(tables.callbackList, listener)) return;
  tables.callbackList.insert(toTop ? tables.callbackList.begin() : tables.callbackList.end(),
                             std::move(listener));
}

bool PexaListenerHandler::RemoveListener(const std::shared_ptr<PexaSDKListener>& listener) {
  Tables& tables = GetTables();
  bool removed = false;
  {
    // The block ends the lock before the logging. The mutex is not recursive, so a log call that
    // led back into this class would otherwise hang.
    const std::scoped_lock lock(tables.mutex);
    removed = std::erase(tables.callbackList, listener) > 0;
  }
  return LogRemoved("Listener", removed);
}

void PexaListenerHandler::SetInterceptor(Interceptor interceptor, CodeFilter codes) {
  if (!interceptor) return;
  Tables& tables = GetTables();
  const std::scoped_lock lock(tables.mutex);
  Register(tables.interceptors, std::move(interceptor), std::move(codes));
}

bool PexaListenerHandler::RemoveInterceptor(const Interceptor& interceptor) {
  Tables& tables = GetTables();
  bool removed = false;
  {
    const std::scoped_lock lock(tables.mutex);
    removed = Unregister(tables.interceptors, interceptor);
  }
  return LogRemoved("Interceptor", removed);
}

void PexaListenerHandler::SetEventListener(std::shared_ptr<IEvent> mEvent, CodeFilter codes) {
  if (!mEvent) return;
  Tables& tables = GetTables();
  const std::scoped_lock lock(tables.mutex);
  Register(tables.eventListeners, std::move(mEvent), std::move(codes));
}

bool PexaListenerHandler::RemoveEventListener(const std::shared_ptr<IEvent>& mEvent) {
  Tables& tables = GetTables();
  bool removed = false;
  {
    const std::scoped_lock lock(tables.mutex);
    removed = Unregister(tables.eventListeners, mEvent);
  }
  return LogRemoved("EventListener", removed);
}

void PexaListenerHandler::OnResult(int32_t code, std::string data, bool dontIntercept) {
  const DispatchScope scope;
  auto record = std::make_shared<ResultRecord>(ResultRecord{code, data, code, data});

  for (const Registration<EventListener>& entry : Copy(GetTables().eventListeners)) {
    if (entry.Accepts(record->code)) entry.key->OnEvent(record->code, record->text);
  }
  if (dontIntercept) {
    // The listeners get the result as reported, and no interceptor sees it.
    PostToAll(CurrentListeners(), record, true);
    return;
  }
  // This copy is taken after the event listeners have run, so an interceptor that one of them adds
  // still takes part.
  for (const Registration<Interceptor>& entry : Copy(GetTables().interceptors)) {
    // The test uses the reported code. If 500 was rewritten to 501, an interceptor registered for
    // 500 still runs and is passed 501, while one registered only for 501 is skipped.
    if (!entry.Accepts(record->reportedCode)) continue;
    InterceptResult result = entry.key(record->code, record->text);
    record->code = result.code;
    // Text that is not empty is localized after each interceptor, so the next one receives the
    // localized form.
    record->text = result.text.empty() ? std::move(result.text)
                                       : PexaLocalizationManager::GetLocalText(result.text);
    // A result that is not forwarded still goes on to the remaining interceptors, and each that
    // forwards adds one delivery per listener.
    if (result.forward) PostToAll(CurrentListeners(), record, false);
  }
}

void Report(int32_t code, std::string text) {
  PexaListenerHandler::Instance().OnResult(code, std::move(text));
}

namespace {

bool IsDeviceToolCode(int32_t code) {
  // Both ends are included: 506 matches and 507 does not, and {600, 600} stands for a single code.
  constexpr std::pair<int32_t, int32_t> kRanges[] = {{500, 506},   {600, 600},    {700, 702},
                                                     {800, 804},   {901, 904},    {911, 916},
                                                     {5001, 5001}, {10001, 10001}};
  return std::ranges::any_of(
      kRanges, [code](const auto& range) { return code >= range.first && code <= range.second; });
}

}  // namespace

// The empty filter puts every intercepted result before this function, which leaves code and text
// as they are and forwards only the codes in the ranges above. It captures nothing, so a copy
// still held by a running dispatch does not depend on this object.
ToolSDKHandler::ToolSDKHandler()
    : interceptor_([](int32_t code, const std::string& text) {
        return InterceptResult{IsDeviceToolCode(code), code, text};
      }) {
  PexaListenerHandler::Instance().SetInterceptor(interceptor_, {});
}

ToolSDKHandler::~ToolSDKHandler() {
  // Entries are found by equality, which is why the constructor's value is kept in interceptor_.
  PexaListenerHandler::Instance().RemoveInterceptor(interceptor_);
}

}  // namespace Pexa::PexaSpace
