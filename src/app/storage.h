// Where the start-up module and the game's framework keep settings and text files: PlayerPrefs
// for key/value preferences and FileUtils for text files in the persistent data folder. Each
// forwards to one implementation, installed on first use, over the engine's preferences store and
// over the file system. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Pexa::App {

class IPlayerPrefs {
 public:
  virtual ~IPlayerPrefs() = default;

  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual float GetFloat(std::string_view key, float defaultValue) = 0;
  virtual void DeleteAll() = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual bool HasKey(std::string_view key) = 0;
  virtual void Save() = 0;
};

// The engine's preferences store. A getter gives the default when the key holds no value of its
// kind; nothing reports an error.
class EnginePlayerPrefsImp final : public IPlayerPrefs {
 public:
  void SetInt(std::string_view key, int32_t value) override;
  int32_t GetInt(std::string_view key, int32_t defaultValue) override;
  void SetString(std::string_view key, std::string_view value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue) override;
  void SetFloat(std::string_view key, float value) override;
  float GetFloat(std::string_view key, float defaultValue) override;
  void DeleteAll() override;
  void DeleteKey(std::string_view key) override;
  bool HasKey(std::string_view key) override;
  void Save() override;
};

namespace PlayerPrefs {

// The installed implementation, an EnginePlayerPrefsImp made on first use.
IPlayerPrefs& playerPrefsImp();

inline void SetInt(std::string_view key, int32_t value) { playerPrefsImp().SetInt(key, value); }
inline int32_t GetInt(std::string_view key, int32_t defaultValue = 0) {
  return playerPrefsImp().GetInt(key, defaultValue);
}
inline void SetString(std::string_view key, std::string_view value) {
  playerPrefsImp().SetString(key, value);
}
inline std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
  return playerPrefsImp().GetString(key, defaultValue);
}
inline void SetFloat(std::string_view key, float value) { playerPrefsImp().SetFloat(key, value); }
inline float GetFloat(std::string_view key, float defaultValue = 0) {
  return playerPrefsImp().GetFloat(key, defaultValue);
}
inline void DeleteAll() { playerPrefsImp().DeleteAll(); }
inline void DeleteKey(std::string_view key) { playerPrefsImp().DeleteKey(key); }
inline bool HasKey(std::string_view key) { return playerPrefsImp().HasKey(key); }
inline void Save() { playerPrefsImp().Save(); }

}  // namespace PlayerPrefs

class IFileUtils {
 public:
  virtual ~IFileUtils() = default;

  virtual std::string ReadAllText(std::string_view relativePath) = 0;
  virtual void WriteAllText(std::string_view relativePath, std::string_view text) = 0;
  virtual bool Exists(std::string_view relativePath) = 0;
};

// Text files at the persistent data folder + "/" + the relative path. No error reaches the
// caller: a failed read logs to the console and gives "", a failed write only logs. Nothing
// creates folders, so a missing one is such an error.
class EngineFileUtils final : public IFileUtils {
 public:
  std::string ReadAllText(std::string_view relativePath) override;
  void WriteAllText(std::string_view relativePath, std::string_view text) override;
  bool Exists(std::string_view relativePath) override;
};

namespace FileUtils {

// The installed implementation, an EngineFileUtils made on first use.
IFileUtils& fileUtils();

inline std::string ReadAllText(std::string_view relativePath) {
  return fileUtils().ReadAllText(relativePath);
}
inline void WriteAllText(std::string_view relativePath, std::string_view text) {
  fileUtils().WriteAllText(relativePath, text);
}
inline bool Exists(std::string_view relativePath) { return fileUtils().Exists(relativePath); }

}  // namespace FileUtils

}  // namespace Pexa::App
