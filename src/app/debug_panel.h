// The debug settings panel: a start-up step that shows the developer a list of settings (the
// logger's level, the remote script server, the profiler's address and every public field of the
// launch configurations), lets each be switched on and changed, and then enters the game. Values
// and switches are kept in the preferences under "DebugUi_" keys, so the next start shows the
// last ones. The list of entries lives for a run of the engine, each run of the step adding its
// own; each entry shares the launch configuration it writes into, and each row the entry it shows,
// so entries of an earlier run of the step stay sound after its group has gone. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch_config.h"
#include "app/startup.h"
#include "engine/run_state.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"

namespace Pexa::App {

class IDebugEntry {
 public:
  virtual ~IDebugEntry() = default;
  virtual const std::string& Key() const = 0;
  virtual bool Enable() const = 0;
  virtual void SetEnable(bool enable) = 0;
  // Stores the value and the switch; when switched on, runs the change callback, whose error
  // reaches the caller after both are stored.
  virtual void Apply() = 0;
};

template <class T>
class DebugEntry : public IDebugEntry {
 public:
  static constexpr std::string_view KEY_PREFIX = "DebugUi";

  const std::string& Key() const override { return key; }
  bool Enable() const override { return enable; }
  void SetEnable(bool on) override { enable = on; }
  void Apply() override;

  std::string key;
  T value{};
  bool enable = false;
  std::function<void(const T&)> mOnChange;

 protected:
  DebugEntry(std::string entry_key, std::function<void(const T&)> on_change);
  std::string StoreKey() const { return std::string(KEY_PREFIX) + "_" + key; }
  virtual void StoreValue() = 0;
};

class BoolDebugEntry final : public DebugEntry<bool> {
 public:
  BoolDebugEntry(std::string key, bool defaultValue, std::function<void(const bool&)> onChange);

 private:
  void StoreValue() override;
};

class StringDebugEntry : public DebugEntry<std::string> {
 public:
  StringDebugEntry(std::string key, std::string_view defaultValue,
                   std::function<void(const std::string&)> onChange);

 private:
  void StoreValue() override;
};

class EnumDebugEntry final : public StringDebugEntry {
 public:
  // `values`: the enumeration's names, by value.
  EnumDebugEntry(std::string key, std::vector<std::string> enum_values,
                 std::string_view defaultValue, std::function<void(const std::string&)> onChange);

  std::vector<std::string> values;
};

class RuntimeDebugSettings {
 public:
  static RuntimeDebugSettings& Instance();

  // "DebugUi_enable" above 0.
  static bool IsEnable();
  static void SetIsEnable(bool enable);

  std::vector<std::shared_ptr<IDebugEntry>> entries;
};

// The development addresses that the fixed entries start from.
namespace DebugDefaults {
inline std::string codeServer = "http://127.0.0.1:1234";
inline std::string profiler = "127.0.0.1:9999";
inline const Engine::RestoredAtEnd kept{codeServer, profiler};
}  // namespace DebugDefaults

// The step: completes at once when the panel is off, else when the developer enters the game.
class RuntimeDebugProcesser final : public AppStartupProcesser {
 public:
  // Shares the group's configurations. Throws ArgumentError when it has no DebugConfig.
  explicit RuntimeDebugProcesser(LaunchConfigGroup& confs);
  // Takes the panel away while it is shown, since its enter button completes this step.
  ~RuntimeDebugProcesser() override;
  RuntimeDebugProcesser(const RuntimeDebugProcesser&) = delete;
  RuntimeDebugProcesser& operator=(const RuntimeDebugProcesser&) = delete;

  void Start() override;

 protected:
  std::string_view ClassName() const override { return "RuntimeDebugProcesser"; }

 private:
  void AddEntries();

  std::vector<std::shared_ptr<LaunchConfig>> mConfs;
  std::shared_ptr<DebugConfig> mDebugConfig;
  Engine::Weak<Engine::SceneObject> panel_;
};

// A row of the panel: the entry's key and its switch.
class DebugItem : public Engine::Component {
 public:
  // Shows the entry and writes the row's changes to it; the row holds the entry.
  virtual void Show(const std::shared_ptr<IDebugEntry>& entry);

 protected:
  void Load(const Json& properties) override;
  // The entry as the row's kind; ArgumentError for another kind.
  template <class Entry>
  static std::shared_ptr<Entry> As(const std::shared_ptr<IDebugEntry>& entry);

  Engine::Text* key = nullptr;
  Engine::Toggle* enable = nullptr;
};

class DebugBoolItem final : public DebugItem {
 public:
  void Show(const std::shared_ptr<IDebugEntry>& entry) override;

 protected:
  void Load(const Json& properties) override;

 private:
  Engine::Toggle* value = nullptr;
};

class DebugStringItem final : public DebugItem {
 public:
  void Show(const std::shared_ptr<IDebugEntry>& entry) override;

 protected:
  void Load(const Json& properties) override;

 private:
  Engine::InputField* value = nullptr;
};

class DebugDropDownItem final : public DebugItem {
 public:
  void Show(const std::shared_ptr<IDebugEntry>& entry) override;

 protected:
  void Load(const Json& properties) override;

 private:
  Engine::Dropdown* value = nullptr;
};

// The panel, on the root of the view template "DebugUi".
class RuntimeDebugUi final : public Engine::Component {
 public:
  // Stores the panel toggle as IsEnable; when on, applies every entry in order; then calls
  // onEnterGame. An entry that fails to apply stops it there, the panel staying open.
  void EnterGame();

  std::function<void()> onEnterGame;

 protected:
  void Load(const Json& properties) override;
  void OnStart() override;

 private:
  Engine::SceneObject* dropDown = nullptr;
  Engine::SceneObject* stringInput = nullptr;
  Engine::SceneObject* boolInput = nullptr;
  Engine::SceneObject* content = nullptr;
  Engine::Toggle* debugToggle = nullptr;
  Engine::Button* entterGame = nullptr;
};

// Lets the panel's template name its components.
void RegisterDebugUiComponents();

}  // namespace Pexa::App
