/*
 * Routes the game's preference calls to the store that the platform factory built. The
 * MyPlayerPrefs functions here fetch the store through Store on each call and use it by its
 * interface, so a host's store and DefaultPlayerPrefs are reached alike. DefaultPlayerPrefs holds
 * no values itself and forwards to the engine's preferences.
 */
#include "minigame/player_prefs.h"

#include "engine/console.h"
#include "engine/preferences.h"
#include "minigame/platform_factory.h"

namespace Pexa::WebGLAdapter {

void DefaultPlayerPrefs::DeleteAll() { Engine::GetPreferences().DeleteAll(); }

void DefaultPlayerPrefs::DeleteKey(std::string_view key) {
  Engine::GetPreferences().DeleteKey(key);
}

float DefaultPlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return Engine::GetPreferences().GetFloat(key, defaultValue);
}

int32_t DefaultPlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
  return Engine::GetPreferences().GetInt(key, defaultValue);
}

std::string DefaultPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Engine::GetPreferences().GetString(key, defaultValue);
}

bool DefaultPlayerPrefs::HasKey(std::string_view key) {
  return Engine::GetPreferences().HasKey(key);
}

// Reached only by callers that hold the proxy itself, as MyPlayerPrefs::Save does not forward.
void DefaultPlayerPrefs::Save() { Engine::GetPreferences().Save(); }

void DefaultPlayerPrefs::SetFloat(std::string_view key, float value) {
  Engine::GetPreferences().SetFloat(key, value);
}

void DefaultPlayerPrefs::SetInt(std::string_view key, int32_t value) {
  Engine::GetPreferences().SetInt(key, value);
}

void DefaultPlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Engine::GetPreferences().SetString(key, value);
}

namespace MyPlayerPrefs {
namespace {

// The factory's store, or null after the warning.
PlayerPrefsProxy* Store() {
  // The first preference call of a run may build all platform objects here, after which no host
  // factory can be installed. The pointer is borrowed from the factory.
  PlayerPrefsProxy* store = WebGLPlatformFactory::GetInstance().MPlayerPrefsProxy();
  if (!store) Engine::Console::Warning(" layerPrefsProxy is null ");
  return store;
}

}  // namespace

// The warning comes from Store, so asking here and then reading warns twice when there is no
// store.
bool IsNullProxy() { return Store() == nullptr; }

void DeleteAll() {
  if (PlayerPrefsProxy* store = Store()) store->DeleteAll();
}

void DeleteKey(std::string_view key) {
  if (PlayerPrefsProxy* store = Store()) store->DeleteKey(key);
}

float GetFloat(std::string_view key, float defaultValue) {
  PlayerPrefsProxy* store = Store();
  // The default is handed to the store and counts only there: without a store, GetFloat("volume",
  // 0.5f) answers 0, not 0.5.
  return store ? store->GetFloat(key, defaultValue) : 0;
}

int32_t GetInt(std::string_view key, int32_t defaultValue) {
  PlayerPrefsProxy* store = Store();
  return store ? store->GetInt(key, defaultValue) : 0;
}

std::string GetString(std::string_view key, std::string_view defaultValue) {
  PlayerPrefsProxy* store = Store();
  return store ? store->GetString(key, defaultValue) : std::string();
}

bool HasKey(std::string_view key) {
  PlayerPrefsProxy* store = Store();
  // The null test comes first and stops the call; without a store each key counts as absent.
  return store && store->HasKey(key);
}

void SetFloat(std::string_view key, float value) {
  if (PlayerPrefsProxy* store = Store()) store->SetFloat(key, value);
}

void SetInt(std::string_view key, int32_t value) {
  if (PlayerPrefsProxy* store = Store()) store->SetInt(key, value);
}

void SetString(std::string_view key, std::string_view value) {
  if (PlayerPrefsProxy* store = Store()) store->SetString(key, value);
}

}  // namespace MyPlayerPrefs
}  // namespace Pexa::WebGLAdapter
