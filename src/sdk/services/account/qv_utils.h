// The account module's helpers: request addresses, the remembered account, the input checks and
// the Tab order of a form. Main thread, but for the pure text functions.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"

namespace Pexa::QVSDKSpace::QVUtils {

// The preference that holds the remembered account.
inline constexpr std::string_view kUserInfoKey = "UserInfo";

// The address followed by "?" and key=value for each entry in its order, joined by "&"; the
// address alone without entries. Each value's text is URL-escaped once, a null giving the empty
// text. An address that holds a query already is continued with "&", unless it ends in "?" or
// "&". Any thread.
std::string GetRequestURL(std::string_view url, const Json& params);

// Remembers the account in the engine's preferences, encrypted with the deployment's storage key.
// Without a usable key nothing is remembered, with a console warning.
void saveUser(std::string_view phone, std::string_view pwd);
// The remembered "phone,password", or the empty text when there is none, no storage key, or a
// value that does not decrypt under it.
std::string getUser();
// The remembered phone and password: the text before the first "," and all after it. Both empty
// when no account is remembered.
std::pair<std::string, std::string> getUserParts();

// Whole-text checks; a digit is any Unicode decimal digit and a word character any letter, mark,
// digit or connector punctuation. Any thread.
bool checkPhone(std::string_view text);    // 11 digits
bool checkPwd(std::string_view text);      // 6 to 12 word characters
bool checkCaptcha(std::string_view text);  // 4 digits
bool checkIdCard(std::string_view text);   // 17 digits, then a digit or "X"

// The text of the input field on the object; the empty text when it has none.
std::string getText(const Engine::SceneObject& object);

// The active input fields under a view, in hierarchy order.
template <class T = Engine::InputField>
std::vector<T*> FindAllInputField(const Engine::Component& component) {
  return component.Owner().GetAllActive<T>();
}

// The first field of the list that has the keyboard, or null.
Engine::InputField* GetFocusInput(const std::vector<Engine::InputField*>& inputs);
// Gives the keyboard to the field after the focused one, wrapping round, or to the first when none
// is focused. An empty list changes nothing.
void SwitchFocus(const std::vector<Engine::InputField*>& inputs);
void ClearInputFeilds(const std::vector<Engine::InputField*>& inputs);

std::string GetPathChar();

}  // namespace Pexa::QVSDKSpace::QVUtils
