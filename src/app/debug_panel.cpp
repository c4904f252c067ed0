#include "app/debug_panel.h"

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include "app/remote_lua.h"
#include "app/storage.h"
#include "base/convert.h"
#include "base/numbers.h"
#include "core/framework_log.h"
#include "engine/run_state.h"
#include "engine/view_template.h"

namespace Pexa::App {

namespace Log = Vorth::Log::Log;

namespace {

bool StoredSwitch(std::string_view key) { return PlayerPrefs::GetInt(key, 0) > 0; }

std::vector<std::string> LogLevelNames() {
  std::vector<std::string> names;
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<Log::LogLevel>>(
      [&](auto member) { names.emplace_back(member.name); });
  return names;
}

std::string LogLevelName() {
  std::string name;
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<Log::LogLevel>>([&](auto member) {
    if (name.empty() && Log::LEVEL.load() == member.value) name = member.name;
  });
  return name;
}

void SetProfiler(const std::string& text) {
  try {
    const size_t colon = text.find(':');
    MiniClient::serverHost = text.substr(0, colon);
    if (colon == std::string::npos) throw FormatError("no port");
    const size_t end = text.find(':', colon + 1);
    MiniClient::serverPort = ParseNumber<int32_t>(
        text.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1));
  } catch (const std::exception& error) {
    Log::Error(std::string("LuaProfiler : ip:port error, ") + error.what() + ", " + text);
  }
}

// One entry for each public field of a record, nested records walked with the field's key. Each
// entry holds the record it writes into, so that it may outlive the group that lent it.
void AddFieldEntries(const Type& type, const std::shared_ptr<Described>& record,
                     const std::string& prefix,
                     std::vector<std::shared_ptr<IDebugEntry>>& entries) {
  for (const Field* field : type.AllFields()) {
    if (field->is_static || field->name == "Key") continue;
    const std::string key = prefix + "." + field->name;
    const Type& kind = field->type();
    if (kind.kind == Type::Kind::Class && field->nested) {
      AddFieldEntries(kind, std::shared_ptr<Described>(record, &field->nested(*record)), key,
                      entries);
      continue;
    }
    if (kind.kind == Type::Kind::Bool) {
      entries.push_back(std::make_shared<BoolDebugEntry>(
          key, false, [field, record](const bool& on) { field->set(*record, on); }));
      continue;
    }
    const std::string current = ValueText(kind, field->get(*record));
    const auto set = [field, record, &kind](const std::string& text) {
      field->set(*record, ValueFromText(kind, text));
    };
    if (kind.kind == Type::Kind::Enum) {
      std::vector<std::string> names;
      for (const EnumMember& member : kind.members) names.push_back(member.name);
      entries.push_back(std::make_shared<EnumDebugEntry>(key, std::move(names), current, set));
    } else {
      entries.push_back(std::make_shared<StringDebugEntry>(key, current, set));
    }
  }
}

template <class T>
T* ComponentAt(Engine::SceneObject& root, const Json& properties, std::string_view key) {
  const std::string path = TextOf(Member(properties, key));
  return path.empty() ? nullptr : &root.At<T>(path);
}

Engine::SceneObject* ObjectAt(Engine::SceneObject& root, const Json& properties,
                              std::string_view key) {
  const std::string path = TextOf(Member(properties, key));
  return path.empty() ? nullptr : &root.At(path);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Entries

template <class T>
DebugEntry<T>::DebugEntry(std::string entry_key, std::function<void(const T&)> on_change)
    : key(std::move(entry_key)), mOnChange(std::move(on_change)) {
  enable = StoredSwitch(StoreKey() + "_enable");
}

template <class T>
void DebugEntry<T>::Apply() {
  StoreValue();
  PlayerPrefs::SetInt(StoreKey() + "_enable", enable ? 1 : 0);
  if (enable && mOnChange) mOnChange(value);
}

BoolDebugEntry::BoolDebugEntry(std::string key, bool defaultValue,
                               std::function<void(const bool&)> onChange)
    : DebugEntry<bool>(std::move(key), std::move(onChange)) {
  value = PlayerPrefs::GetInt(StoreKey(), defaultValue ? 1 : 0) > 0;
}

void BoolDebugEntry::StoreValue() { PlayerPrefs::SetInt(StoreKey(), value ? 1 : 0); }

StringDebugEntry::StringDebugEntry(std::string key, std::string_view defaultValue,
                                   std::function<void(const std::string&)> onChange)
    : DebugEntry<std::string>(std::move(key), std::move(onChange)) {
  value = PlayerPrefs::GetString(StoreKey(), defaultValue);
}

void StringDebugEntry::StoreValue() { PlayerPrefs::SetString(StoreKey(), value); }

EnumDebugEntry::EnumDebugEntry(std::string key, std::vector<std::string> enum_values,
                               std::string_view defaultValue,
                               std::function<void(const std::string&)> onChange)
    : StringDebugEntry(std::move(key), defaultValue, std::move(onChange)),
      values(std::move(enum_values)) {}

RuntimeDebugSettings& RuntimeDebugSettings::Instance() {
  static Engine::PerRun<RuntimeDebugSettings> settings;
  return *settings;
}

bool RuntimeDebugSettings::IsEnable() { return StoredSwitch("DebugUi_enable"); }
void RuntimeDebugSettings::SetIsEnable(bool enable) {
  PlayerPrefs::SetInt("DebugUi_enable", enable ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// The step

RuntimeDebugProcesser::RuntimeDebugProcesser(LaunchConfigGroup& confs)
    : mConfs(confs.confs), mDebugConfig(confs.Require<DebugConfig>()) {}

RuntimeDebugProcesser::~RuntimeDebugProcesser() {
  if (Engine::SceneObject* shown = panel_.Get()) shown->Destroy();
}

void RuntimeDebugProcesser::Start() {
  bool on = RuntimeDebugSettings::IsEnable();
  Log::Info(fmt::format("RuntimeDebugProcesser is starting... {0}, {1}", on ? "True" : "False",
                        mDebugConfig->uiEnable ? "True" : "False"));
  on = on || mDebugConfig->uiEnable;
  RuntimeDebugSettings::SetIsEnable(on);
  if (!on) {
    Log::Info("RuntimeDebugProcesser is competed");
    Complete();
    return;
  }
  AddEntries();
  RegisterDebugUiComponents();
  Engine::SceneObject* canvas = nullptr;
  for (Engine::SceneObject* root : Engine::RootObjects()) {
    const std::vector<Engine::Canvas*> canvases = root->GetAllActive<Engine::Canvas>();
    if (!canvases.empty()) {
      canvas = &canvases.front()->Owner();
      break;
    }
  }
  Engine::SceneObject& panel = Engine::Instantiate("DebugUi", canvas);
  panel_ = Engine::Weak<Engine::SceneObject>(panel);
  RuntimeDebugUi* ui = panel.Get<RuntimeDebugUi>();
  if (!ui) throw FormatError("the view template DebugUi has no RuntimeDebugUi at its root");
  ui->onEnterGame = [this] {
    if (Engine::SceneObject* shown = panel_.Get()) shown->Destroy();
    Log::Info("RuntimeDebugProcesser is competed");
    Complete();
  };
}

void RuntimeDebugProcesser::AddEntries() {
  std::vector<std::shared_ptr<IDebugEntry>>& entries = RuntimeDebugSettings::Instance().entries;
  entries.push_back(std::make_shared<EnumDebugEntry>(
      "LogLevel", LogLevelNames(), LogLevelName(), [](const std::string& name) {
        if (!SetLogLevelByName(name)) throw ArgumentError("{} names no log level", name);
      }));
  entries.push_back(std::make_shared<StringDebugEntry>(
      "LuaSource : server:port", DebugDefaults::codeServer,
      [](const std::string& address) { RemoteLuaLoadProcesser::CODE_SERVER = address; }));
  entries.push_back(std::make_shared<StringDebugEntry>("LuaProfiler : ip:port",
                                                       DebugDefaults::profiler, SetProfiler));
  for (const std::shared_ptr<LaunchConfig>& config : mConfs) {
    if (!config) continue;
    const Type& type = ClassOf(*config);
    AddFieldEntries(type, config, type.name, entries);
  }
}

// ---------------------------------------------------------------------------------------------
// The panel and its rows

void DebugItem::Load(const Json& properties) {
  key = ComponentAt<Engine::Text>(Owner(), properties, "key");
  enable = ComponentAt<Engine::Toggle>(Owner(), properties, "enable");
}

void DebugItem::Show(const std::shared_ptr<IDebugEntry>& entry) {
  if (key) key->text = entry->Key();
  if (enable) {
    enable->SetIsOn(entry->Enable());
    enable->on_value_changed.Add([entry](bool on) { entry->SetEnable(on); });
  }
  Owner().SetActive(true);
}

template <class Entry>
std::shared_ptr<Entry> DebugItem::As(const std::shared_ptr<IDebugEntry>& entry) {
  std::shared_ptr<Entry> typed = std::dynamic_pointer_cast<Entry>(entry);
  if (!typed) throw ArgumentError("the row of {} shows another kind of entry", entry->Key());
  return typed;
}

void DebugBoolItem::Load(const Json& properties) {
  DebugItem::Load(properties);
  value = ComponentAt<Engine::Toggle>(Owner(), properties, "value");
}

void DebugBoolItem::Show(const std::shared_ptr<IDebugEntry>& entry) {
  DebugItem::Show(entry);
  const std::shared_ptr<BoolDebugEntry> typed = As<BoolDebugEntry>(entry);
  value->SetIsOn(typed->value);
  value->on_value_changed.Add([typed](bool on) { typed->value = on; });
}

void DebugStringItem::Load(const Json& properties) {
  DebugItem::Load(properties);
  value = ComponentAt<Engine::InputField>(Owner(), properties, "value");
}

void DebugStringItem::Show(const std::shared_ptr<IDebugEntry>& entry) {
  DebugItem::Show(entry);
  const std::shared_ptr<StringDebugEntry> typed = As<StringDebugEntry>(entry);
  value->SetText(typed->value);
  value->on_value_changed.Add([typed](const std::string& text) { typed->value = text; });
}

void DebugDropDownItem::Load(const Json& properties) {
  DebugItem::Load(properties);
  value = ComponentAt<Engine::Dropdown>(Owner(), properties, "value");
}

void DebugDropDownItem::Show(const std::shared_ptr<IDebugEntry>& entry) {
  DebugItem::Show(entry);
  const std::shared_ptr<EnumDebugEntry> typed = As<EnumDebugEntry>(entry);
  value->options = typed->values;
  const auto at = std::ranges::find(typed->values, typed->value);
  value->SetValue(static_cast<int32_t>(at - typed->values.begin()));
  value->on_value_changed.Add([typed](int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < typed->values.size()) {
      typed->value = typed->values[static_cast<size_t>(index)];
    }
  });
}

void RuntimeDebugUi::Load(const Json& properties) {
  dropDown = ObjectAt(Owner(), properties, "dropDown");
  stringInput = ObjectAt(Owner(), properties, "stringInput");
  boolInput = ObjectAt(Owner(), properties, "boolInput");
  content = ObjectAt(Owner(), properties, "content");
  debugToggle = ComponentAt<Engine::Toggle>(Owner(), properties, "debugToggle");
  entterGame = ComponentAt<Engine::Button>(Owner(), properties, "entterGame");
  if (!dropDown || !stringInput || !boolInput || !content || !debugToggle || !entterGame) {
    throw FormatError("the debug panel lacks one of its seven references");
  }
  entterGame->on_click.Add([this] { EnterGame(); });
}

void RuntimeDebugUi::OnStart() {
  debugToggle->SetIsOn(RuntimeDebugSettings::IsEnable());
  for (const std::shared_ptr<IDebugEntry>& entry : RuntimeDebugSettings::Instance().entries) {
    Engine::SceneObject* row_template = nullptr;
    if (dynamic_cast<BoolDebugEntry*>(entry.get())) {
      row_template = boolInput;
    } else if (dynamic_cast<EnumDebugEntry*>(entry.get())) {
      row_template = dropDown;
    } else {
      row_template = stringInput;
    }
    Engine::SceneObject& row = Engine::InstantiateAgain(*row_template, content);
    row.SetName(entry->Key());
    row.Get<DebugItem>()->Show(entry);
  }
}

void RuntimeDebugUi::EnterGame() {
  const bool on = debugToggle->IsOn();
  RuntimeDebugSettings::SetIsEnable(on);
  if (on) {
    try {
      for (const std::shared_ptr<IDebugEntry>& entry : RuntimeDebugSettings::Instance().entries) {
        entry->Apply();
      }
    } catch (const std::exception& error) {
      Log::Error("RuntimeDebugUi: a setting cannot be applied", error);
      return;
    }
  }
  if (std::function<void()> enter = onEnterGame) enter();
}

void RegisterDebugUiComponents() {
  Engine::RegisterComponent<RuntimeDebugUi>("RuntimeDebugUi");
  Engine::RegisterComponent<DebugBoolItem>("DebugBoolItem");
  Engine::RegisterComponent<DebugStringItem>("DebugStringItem");
  Engine::RegisterComponent<DebugDropDownItem>("DebugDropDownItem");
}

}  // namespace Pexa::App
