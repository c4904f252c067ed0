/*
 * Turns text keys into texts through one table held in memory. A rebuild loads the JSON resource,
 * settles the language, fills a new table and publishes it whole, while lookups on other threads
 * go on with the table they took. The language comes from the preferences, or from the device when
 * nothing is stored, and is worked out again at each rebuild. Creating the component runs the
 * first rebuild; a change of language runs another.
 */
#include "sdk/core/pexa_localization_manager.h"

#include <exception>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/console.h"
#include "engine/host.h"
#include "engine/resources.h"
#include "engine/run_state.h"
#include "sdk/core/named_component.h"
#include "sdk/core/pexa_codes.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/record_store.h"

namespace Pexa::PexaSpace {
namespace {

using Table = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

constexpr std::string_view kDefault = "default";

// The table is replaced whole, so a lookup holds the lock only to take the current one.
std::mutex table_mutex;
std::shared_ptr<const Table> localizationTexts = std::make_shared<Table>();  // guarded
const Engine::RestoredAtEnd kept{localizationTexts};

std::mutex instance_mutex;
Engine::Weak<PexaLocalizationManager> _instance;  // guarded by instance_mutex

// Swaps only the pointer. A table that is being replaced lives until the last lookup holding it
// lets go.
void Publish(std::shared_ptr<const Table> table) {
  const std::scoped_lock lock(table_mutex);
  localizationTexts = std::move(table);
}

std::string ResourcePath() {
  const std::string parts[] = {"Localization", "Localization"};
  return PexaUtils::Join("PexaSDK", parts);
}

std::optional<Json> LoadResource() {
  const std::string path = ResourcePath();
  try {
    std::optional<Json> resource = Engine::Resources().LoadJson(path);
    if (!resource) {
      Log::e("the text resource {} is missing, so the SDK's texts stay keys", path);
    } else if (!resource->is_object()) {
      Log::e("the text resource {} is not a JSON object, so the SDK's texts stay keys", path);
      // Cleared so that the caller has a single test: a resource of the wrong shape counts the
      // same as a missing one.
      resource.reset();
    }
    return resource;
  } catch (const std::exception& error) {
    Log::e("the text resource {} cannot be read, so the SDK's texts stay keys: {}", path,
           error.what());
    return std::nullopt;
  }
}

// The user's choice; none when there is none or it cannot be read, which is logged.
std::optional<std::string> StoredLanguage() {
  try {
    std::optional<std::string> stored =
        PexaPrefs::Instance().GetString(PexaLocalizationManager::CACHE_LANGUAGE, "");
    // An empty stored text counts as no choice, so the device's language applies.
    if (stored && !stored->empty()) return stored;
  } catch (const IoError& error) {
    Log::e("the chosen language cannot be read: {}", error.what());
  }
  return std::nullopt;
}

void ReportMissingLanguage() {
  const std::optional<std::string> stored = StoredLanguage();
  Engine::Console::Error(
      "系统语言或设置的语言为Localization."
      "son文件中未配置的语种，将使用default配置！请检查配置文件。");
  Engine::Console::Error("缓存语种：" + stored.value_or("default string"));
  Engine::Console::Error("系统语种：" + Engine::GetHost().Info().language);
}

}  // namespace

PexaLocalizationManager& PexaLocalizationManager::GetInstance() {
  // Held while the component is made, which also builds the table. That rebuild takes only
  // table_mutex; code on that path must not call GetInstance, since a std::mutex cannot be locked
  // twice by one thread.
  const std::scoped_lock lock(instance_mutex);
  if (PexaLocalizationManager* live = _instance.Get()) return *live;
  PexaLocalizationManager& made = FindOrMakeNamed<PexaLocalizationManager>(kObjectName);
  _instance = made;
  return made;
}

void PexaLocalizationManager::OnCreate() { OnUpdateLanguage(); }

void PexaLocalizationManager::OnUpdateLanguage() {
  auto table = std::make_shared<Table>();
  if (const std::optional<Json> resource = LoadResource()) {
    std::string language = GetLanguage();
    // One key that has the language is enough to keep it. With "fr" and the entries NAME
    // {"default": "Name", "fr": "Nom"} and EXIT {"default": "Exit"}, NAME gives "Nom" and EXIT
    // falls back to "Exit" below.
    if (!IsConfiged(*resource, language)) {
      ReportMissingLanguage();
      language = kDefault;
    }
    for (const auto& [key, texts] : resource->items()) {
      const Json* text = &Member(texts, language);
      if (text->is_null()) text = &Member(texts, kDefault);
      // A key with neither text is left out, so its lookup gives back the key.
      if (!text->is_null()) table->insert_or_assign(key, TextOf(*text));
    }
  }
  // Runs after a failed load too, so an empty table then replaces the texts of an earlier rebuild.
  Publish(std::move(table));
}

std::string PexaLocalizationManager::GetLanguage() {
  if (const std::optional<std::string> stored = StoredLanguage()) {
    return std::string(PexaLangCode::Canonical(*stored).value_or(*stored));
  }
  return PexaLangCode::GetSystemLanguage();
}

bool PexaLocalizationManager::IsConfiged(const Json& table, std::string_view language) {
  if (!table.is_object()) return false;
  return std::ranges::any_of(table.items(), [&](const auto& entry) {
    return entry.value().is_object() && entry.value().contains(std::string(language));
  });
}

std::string PexaLocalizationManager::GetLocalText(std::string_view key) {
  std::shared_ptr<const Table> table;
  {
    const std::scoped_lock lock(table_mutex);
    table = localizationTexts;
  }
  const auto found = table->find(key);
  return found == table->end() ? std::string(key) : found->second;
}

void PexaLocalizationManager::SetLanguage(std::string_view language) {
  const std::optional<std::string_view> code = PexaLangCode::Canonical(language);
  if (!code) return;
  // Stored before the rebuild, which reads the choice back. If storing throws, the table stays as
  // it was.
  PexaPrefs::Instance().SetString(CACHE_LANGUAGE, *code);
  OnUpdateLanguage();
}

}  // namespace Pexa::PexaSpace
