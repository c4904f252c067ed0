#include "sdk/services/account/qv_utils.h"

#include <algorithm>
#include <exception>

#include "base/pattern.h"
#include "engine/console.h"
#include "engine/deployment_settings.h"
#include "engine/preferences.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/request_sign.h"
#include "sdk/services/account/qv_encrypts.h"

namespace Pexa::QVSDKSpace::QVUtils {
namespace {

bool WholeMatch(std::string_view expression, std::string_view text) {
  const Pattern pattern(expression);
  return pattern.Matches(text);
}

}  // namespace

std::string GetRequestURL(std::string_view url, const Json& params) {
  std::string address(url);
  if (!params.is_object() || params.empty()) return address;
  if (!Contains(address, "?")) {
    address += '?';
  } else if (!address.ends_with('?') && !address.ends_with('&')) {
    address += '&';
  }
  bool first = true;
  for (const auto& [key, value] : params.items()) {
    if (!first) address += '&';
    first = false;
    address += key + "=" + PexaSpace::PexaUtils::UrlEncode(TextOf(value));
  }
  return address;
}

void saveUser(std::string_view phone, std::string_view pwd) {
  const std::string& key = Engine::Settings().storageKey;
  if (key.empty()) {
    Engine::Console::Warning("no storage key is set, so the account is not remembered");
    return;
  }
  try {
    const std::string plain = std::string(phone) + "," + std::string(pwd);
    Engine::GetPreferences().SetString(kUserInfoKey, QVEncrypts::DESEncrypt(plain, key));
  } catch (const std::exception& error) {
    Engine::Console::Warning(fmt::format("the account is not remembered: {}", error.what()));
  }
}

std::string getUser() {
  const std::string stored = Engine::GetPreferences().GetString(kUserInfoKey, "");
  const std::string& key = Engine::Settings().storageKey;
  if (stored.empty() || key.empty()) return {};
  try {
    return QVEncrypts::DESDecrypt(stored, key);
  } catch (const std::exception& error) {
    Engine::Console::Warning(fmt::format("the remembered account is unreadable: {}", error.what()));
    return {};
  }
}

std::pair<std::string, std::string> getUserParts() {
  const std::string user = getUser();
  const size_t comma = user.find(',');
  if (comma == std::string::npos) return {};
  return {user.substr(0, comma), user.substr(comma + 1)};
}

bool checkPhone(std::string_view text) { return WholeMatch(R"(\A\d{11}\z)", text); }
bool checkPwd(std::string_view text) { return WholeMatch(R"(\A\w{6,12}\z)", text); }
bool checkCaptcha(std::string_view text) { return WholeMatch(R"(\A\d{4}\z)", text); }
bool checkIdCard(std::string_view text) { return WholeMatch(R"(\A\d{17}(?:\d|X)\z)", text); }

std::string getText(const Engine::SceneObject& object) {
  const Engine::InputField* field = object.Get<Engine::InputField>();
  return field ? field->Text() : std::string();
}

Engine::InputField* GetFocusInput(const std::vector<Engine::InputField*>& inputs) {
  const auto focused = std::ranges::find_if(inputs, [](const Engine::InputField* field) {
    return field && field->IsAlive() && field->IsFocused();
  });
  return focused == inputs.end() ? nullptr : *focused;
}

void SwitchFocus(const std::vector<Engine::InputField*>& inputs) {
  if (inputs.empty()) return;
  const auto focused = std::ranges::find(inputs, GetFocusInput(inputs));
  const auto next =
      focused == inputs.end() || focused + 1 == inputs.end() ? inputs.begin() : focused + 1;
  (*next)->Focus();
}

void ClearInputFeilds(const std::vector<Engine::InputField*>& inputs) {
  for (Engine::InputField* field : inputs) field->SetText({});
}

std::string GetPathChar() { return PexaSpace::PexaUtils::GetPathChar(); }

}  // namespace Pexa::QVSDKSpace::QVUtils
