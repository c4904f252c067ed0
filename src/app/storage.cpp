/*
 * Puts the calls of the two storage interfaces into effect: preference calls go straight to the
 * engine's store, and text-file calls go to a path built under the persistent data folder. The
 * accessors at the end of each half make one implementation and hand out the same one from then
 * on. No state is kept here besides those two objects. The file calls turn exceptions into console
 * messages, so callers see only the returned text.
 */
#include "app/storage.h"

#include <memory>

#include "base/files.h"
#include "engine/console.h"
#include "engine/host.h"
#include "engine/preferences.h"

namespace Pexa::App {

void EnginePlayerPrefsImp::SetInt(std::string_view key, int32_t value) {
  Engine::GetPreferences().SetInt(key, value);
}
int32_t EnginePlayerPrefsImp::GetInt(std::string_view key, int32_t defaultValue) {
  return Engine::GetPreferences().GetInt(key, defaultValue);
}
void EnginePlayerPrefsImp::SetString(std::string_view key, std::string_view value) {
  Engine::GetPreferences().SetString(key, value);
}
std::string EnginePlayerPrefsImp::GetString(std::string_view key, std::string_view defaultValue) {
  return Engine::GetPreferences().GetString(key, defaultValue);
}
void EnginePlayerPrefsImp::SetFloat(std::string_view key, float value) {
  Engine::GetPreferences().SetFloat(key, value);
}
float EnginePlayerPrefsImp::GetFloat(std::string_view key, float defaultValue) {
  return Engine::GetPreferences().GetFloat(key, defaultValue);
}
void EnginePlayerPrefsImp::DeleteAll() { Engine::GetPreferences().DeleteAll(); }
void EnginePlayerPrefsImp::DeleteKey(std::string_view key) {
  Engine::GetPreferences().DeleteKey(key);
}
bool EnginePlayerPrefsImp::HasKey(std::string_view key) {
  return Engine::GetPreferences().HasKey(key);
}
void EnginePlayerPrefsImp::Save() { Engine::GetPreferences().Save(); }

// The function-local static is built by the first call, so no start-up order between source files
// matters. The reference stays good until the program's statics are destroyed.
IPlayerPrefs& PlayerPrefs::playerPrefsImp() {
  static const std::unique_ptr<IPlayerPrefs> installed = std::make_unique<EnginePlayerPrefsImp>();
  return *installed;
}

namespace {

// Joins by plain text: folder "/data/x" and "a/b.txt" give "/data/x/a/b.txt". The folder is asked
// for on each call, not cached.
std::string FullPath(std::string_view relativePath) {
  std::string path = Engine::GetHost().Info().persistent_data_folder.string();
  path += '/';
  path += relativePath;
  return path;
}

}  // namespace

// An empty result means either an empty file or a failed read; only the console tells them apart.
// A successful read logs its path too.
std::string EngineFileUtils::ReadAllText(std::string_view relativePath) {
  const std::string path = FullPath(relativePath);
  try {
    std::string text = ReadFile(path);
    Engine::Console::Log(path);
    return text;
  } catch (const std::exception& error) {
    Engine::Console::Error("读取文件" + path + "异常," + error.what());
    return "";
  }
}

void EngineFileUtils::WriteAllText(std::string_view relativePath, std::string_view text) {
  const std::string path = FullPath(relativePath);
  try {
    // The File is a temporary, so it is gone by the end of this statement, still inside the try.
    File(path, File::Mode::Write).Write(AsBytes(text));
  } catch (const std::exception& error) {
    Engine::Console::Error("写入文件" + path + "异常," + error.what());
  }
}

bool EngineFileUtils::Exists(std::string_view relativePath) {
  return FileExists(FullPath(relativePath));
}

IFileUtils& FileUtils::fileUtils() {
  static const std::unique_ptr<IFileUtils> installed = std::make_unique<EngineFileUtils>();
  return *installed;
}

}  // namespace Pexa::App
