// Stand-ins for a mini-game host's proxy and factory. The proxy serves touches, the keyboard and a
// launch query, and leaves the rest to the native one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "minigame/platform_factory.h"

namespace Pexa::Testing {

// Keeps the listeners of one host event and raises it as the host would.
template <class... Args>
class HostEvent {
 public:
  using Listener = Delegate<void(Args...)>;

  // Adding the same listener twice keeps two entries, so one Raise would call it twice and Count
  // would give 2.
  void Add(Listener listener) { listeners_.push_back(std::move(listener)); }
  // std::erase takes out all entries equal to the listener, so one Remove undoes repeated adds.
  // The match is by Delegate equality, so an adapter has to hand in a delegate equal to the one it
  // added; with no match the list stays as it was.
  void Remove(const Listener& listener) { std::erase(listeners_, listener); }
  size_t Count() const { return listeners_.size(); }

  void Raise(Args... args) const {
    // The loop runs over a copy, because a listener may add or remove listeners while it is
    // called, which would invalidate iterators into listeners_. A listener removed during a raise
    // is therefore still called in that round, and one added waits for the next.
    for (const Listener& listener : std::vector(listeners_)) listener(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

// The On and Off overrides only file listeners under the matching public event. A test plays the
// host by raising those events, and reads the counters and options that the other overrides
// record.
class StandInProxy : public WebGLAdapter::DefaultWebGLProxy {
 public:
  using TouchEvent = HostEvent<const WebGLAdapter::OnTouchStartListenerResult&>;
  using KeyboardEvent = HostEvent<const WebGLAdapter::OnKeyboardInputListenerResult&>;

  // The callback runs inside Init, not in a later frame, so a test has to set launch_query before
  // the code under test calls Init.
  void Init(WebGLAdapter::TextCallback callback) override { callback(launch_query); }

  void OnTouchStart(WebGLAdapter::TouchListener result) override { start.Add(result); }
  void OffTouchStart(WebGLAdapter::TouchListener result) override { start.Remove(result); }
  void OnTouchMove(WebGLAdapter::TouchListener result) override { move.Add(result); }
  void OffTouchMove(WebGLAdapter::TouchListener result) override { move.Remove(result); }
  void OnTouchEnd(WebGLAdapter::TouchListener result) override { end.Add(result); }
  void OffTouchEnd(WebGLAdapter::TouchListener result) override { end.Remove(result); }
  void OnTouchCancel(WebGLAdapter::TouchListener result) override { cancel.Add(result); }
  void OffTouchCancel(WebGLAdapter::TouchListener result) override { cancel.Remove(result); }

  // Options pile up over the calls, so a test can check both what was asked for and how often.
  // Showing a keyboard that is already shown adds another entry.
  void ShowKeyboard(const WebGLAdapter::ShowKeyboardOption& option) override {
    shown_options.push_back(option);
    keyboard_shown = true;
  }
  // The count goes up even if no keyboard is shown, so it tells a needless hide apart from none,
  // which keyboard_shown alone can't.
  void HideKeyboard(const WebGLAdapter::HideKeyboardOption&) override {
    ++hide_count;
    keyboard_shown = false;
  }
  void OnKeyboardInput(WebGLAdapter::KeyboardListener result) override { input.Add(result); }
  void OffKeyboardInput(WebGLAdapter::KeyboardListener result) override { input.Remove(result); }
  void OnKeyboardConfirm(WebGLAdapter::KeyboardListener result) override { confirm.Add(result); }
  void OffKeyboardConfirm(WebGLAdapter::KeyboardListener result) override {
    confirm.Remove(result);
  }
  void OnKeyboardComplete(WebGLAdapter::KeyboardListener result) override { complete.Add(result); }
  void OffKeyboardComplete(WebGLAdapter::KeyboardListener result) override {
    complete.Remove(result);
  }

  void HideLoadingPage() override { ++loading_pages_hidden; }

  // One handler for each of the four events gives 4. A result of 0 after an adapter is removed or
  // destroyed shows that it left no handler behind.
  size_t TouchListeners() const {
    return start.Count() + move.Count() + end.Count() + cancel.Count();
  }
  size_t KeyboardListeners() const { return input.Count() + confirm.Count() + complete.Count(); }
  // Types the whole text so far, as a host's keyboard reports it.
  void Type(std::string text) const { input.Raise({std::move(text)}); }

  std::string launch_query;
  TouchEvent start, move, end, cancel;
  KeyboardEvent input, confirm, complete;
  std::vector<WebGLAdapter::ShowKeyboardOption> shown_options;
  int hide_count = 0;
  int loading_pages_hidden = 0;
  bool keyboard_shown = false;
};

// A host's factory: the stand-in proxy, the host's own touch adapters, and the native build's other
// objects unless a test leaves one out.
class StandInFactory : public WebGLAdapter::IFactory {
 public:
  // Each call gives the same object, so the proxy that a test raises events on is the one the game
  // listens to.
  std::shared_ptr<WebGLAdapter::WebGLProxy> CreateWebGLProxy() override { return proxy; }
  // Gives null when the store was left out, which is how a test runs without one.
  std::shared_ptr<WebGLAdapter::PlayerPrefsProxy> CreatePlayerPrefsProxy() override {
    return store;
  }
  std::shared_ptr<WebGLAdapter::ITouchListHandler> CreateTouchListAdapter() override {
    return touches;
  }
  std::shared_ptr<WebGLAdapter::ITouchHandler> CreateSDKTouchAdapter() override {
    return sdk_touches;
  }
  void CreateUITouchAdapter() override {}
  void CreateInputfield() override {}
  std::shared_ptr<WebGLAdapter::AdapterVideo> CreateVideoAdapter() override {
    return native.CreateVideoAdapter();
  }
  std::shared_ptr<WebGLAdapter::DefaultAdvPrama> CreateAdvPrama() override {
    return std::make_shared<WebGLAdapter::WeChatAdvPrama>();
  }

  std::shared_ptr<StandInProxy> proxy = std::make_shared<StandInProxy>();
  std::shared_ptr<WebGLAdapter::WeChatTouch> touches =
      std::make_shared<WebGLAdapter::WeChatTouch>();
  std::shared_ptr<WebGLAdapter::WeChatSDKTouch> sdk_touches =
      std::make_shared<WebGLAdapter::WeChatSDKTouch>();
  std::shared_ptr<WebGLAdapter::PlayerPrefsProxy> store =
      std::make_shared<WebGLAdapter::DefaultPlayerPrefs>();

 private:
  // Declared by value, so it is built and destroyed with this factory and serves
  // CreateVideoAdapter.
  WebGLAdapter::DefaultFactory native;
};

// Installs a stand-in factory and gives its proxy, which lives as long as the process.
inline StandInProxy& InstallStandInFactory(bool with_store = true) {
  auto factory = std::make_unique<StandInFactory>();
  // The store is cleared before the factory is installed, so no caller can have fetched it
  // earlier.
  if (!with_store) factory->store = nullptr;
  // The reference is taken before the move, since factory is null afterwards. It stays valid
  // because moving the unique_ptr doesn't move the factory, whose shared_ptr still owns the proxy.
  StandInProxy& proxy = *factory->proxy;
  WebGLAdapter::WebGLPlatformFactory::InstallFactory(std::move(factory));
  return proxy;
}

}  // namespace Pexa::Testing
