// The preferences store of the platform: the host's own key/value storage in a mini-game, the
// engine's preferences in the native build. MyPlayerPrefs is how the game reaches it. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Pexa::WebGLAdapter {

class PlayerPrefsProxy {
 public:
  virtual ~PlayerPrefsProxy() = default;

  virtual void DeleteAll() = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual float GetFloat(std::string_view key, float defaultValue) = 0;
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
  virtual bool HasKey(std::string_view key) = 0;
  virtual void Save() = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
};

// Each operation is the engine preferences' own.
class DefaultPlayerPrefs : public PlayerPrefsProxy {
 public:
  void DeleteAll() override;
  void DeleteKey(std::string_view key) override;
  float GetFloat(std::string_view key, float defaultValue) override;
  int32_t GetInt(std::string_view key, int32_t defaultValue) override;
  std::string GetString(std::string_view key, std::string_view defaultValue) override;
  bool HasKey(std::string_view key) override;
  void Save() override;
  void SetFloat(std::string_view key, float value) override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
};

// The platform factory's store. Without one (a host factory may give none) each call warns
// " layerPrefsProxy is null "; the reads then answer 0, 0, the empty text and false, whatever the
// default, and the writes do nothing.
namespace MyPlayerPrefs {

// Whether the factory has no store; warns when so.
bool IsNullProxy();

void DeleteAll();
void DeleteKey(std::string_view key);
float GetFloat(std::string_view key, float defaultValue = 0);
int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
std::string GetString(std::string_view key, std::string_view defaultValue = {});
bool HasKey(std::string_view key);
void SetFloat(std::string_view key, float value);
void SetInt(std::string_view key, int32_t value);
void SetString(std::string_view key, std::string_view value);
// Does nothing: every store saves itself.
inline void Save() {}

}  // namespace MyPlayerPrefs

}  // namespace Pexa::WebGLAdapter
