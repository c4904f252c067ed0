/*
 * Holds all preferences as one JSON object in memory and writes it out whole. Changes go through
 * the status, which decides whether a later save touches the file.
 */
#include "engine/preferences.h"

#include "engine/console.h"
#include "engine/runtime_state.h"

namespace Pexa::Engine {
namespace {

// A float is stored as {"float": "1.5"}: JSON can neither tell 2.0 from 2 nor hold an infinity.
constexpr std::string_view kFloatKey = "float";

}  // namespace

int32_t Preferences::GetInt(std::string_view key, int32_t fallback) const {
  const Json& value = Member(values_, key);
  return value.is_number_integer() ? NumberOf<int32_t>(value).value_or(fallback) : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  // A number stored by SetInt has no "float" member, so reading it here gives the fallback: the
  // two kinds don't convert into each other.
  return NumberOf<float>(Member(Member(values_, key), kFloatKey)).value_or(fallback);
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  const Json& value = Member(values_, key);
  return value.is_string() ? TextOf(value) : std::string(fallback);
}

void Preferences::SetFloat(std::string_view key, float value) {
  Set(key, Json::object({{kFloatKey, NumberText(value)}}));
}

void Preferences::DeleteKey(std::string_view key) {
  // Deleting a key that isn't there leaves the status alone and so causes no write.
  if (values_.erase(std::string(key)) > 0) status_ = Status::Changed;
}

void Preferences::DeleteAll() {
  values_.clear();
  status_ = Status::Changed;
}

void Preferences::Load() {
  if (!FileExists(file_)) return;
  LogErrors([this] {
    std::optional<Json> stored = TryParseJson(ReadFile(file_));
    if (!stored || !stored->is_object()) {
      // The damaged file is moved away first, so the next save can't overwrite it. The throw then
      // skips the assignment below, and LogErrors reports it.
      CommitFile(file_, fs::path(file_) += ".damaged");
      throw FormatError("{} is damaged; starting without preferences", file_.string());
    }
    values_ = std::move(*stored);
  });
}

void Preferences::Save() {
  if (status_ == Status::Saved) return;
  const bool saved = LogErrors([this] { WriteFileAtomically(file_, ToJsonText(values_)); });
  // After SaveFailed, a direct Save tries again, while SaveChanges waits until Set or a deletion
  // turns the status back to Changed.
  status_ = saved ? Status::Saved : Status::SaveFailed;
}

void Preferences::SaveChanges() {
  if (status_ == Status::Changed) Save();
}

void Preferences::Set(std::string_view key, Json value) {
  // A new key starts as null, which differs from the numbers, strings and objects that the setters
  // pass, so it is stored even when the value is 0 or empty. Setting an equal value again causes
  // no write.
  Json& stored = values_[std::string(key)];
  if (stored == value) return;
  stored = std::move(value);
  status_ = Status::Changed;
}

Preferences& GetPreferences() { return State().preferences; }

}  // namespace Pexa::Engine
