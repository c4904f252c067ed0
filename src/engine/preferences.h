// Small values that outlive the process, by key. Main thread.
//
// Changes are saved at the end of the frame that made them, by replacing one file in one step: a
// kill leaves the old values or the new ones. Nothing here throws; failures go to the console.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/files.h"
#include "base/json.h"

namespace Pexa::Engine {

class Preferences {
 public:
  explicit Preferences(fs::path file) : file_(std::move(file)) {}

  // A getter gives `fallback` when the key holds no value of its kind.
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;

  void SetInt(std::string_view key, int32_t value) { Set(key, value); }
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value) { Set(key, value); }

  bool HasKey(std::string_view key) const { return values_.contains(key); }
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Reads the file. One that is damaged is set aside, and the store starts empty.
  void Load();

  // Writes the file, if it lacks anything.
  void Save();

  // As Save, but does not try again after a failure until there is another change.
  void SaveChanges();

 private:
  enum class Status { Saved, Changed, SaveFailed };

  void Set(std::string_view key, Json value);

  fs::path file_;
  Json values_ = Json::object();
  Status status_ = Status::Saved;
};

// The store in the persistent data folder.
Preferences& GetPreferences();

}  // namespace Pexa::Engine
