// The helpers of PexaUtils that the real-name panel uses: the identity card check, the signature
// of the real-name requests, their addresses, localised texts and Tab navigation. Main thread,
// but for the pure text functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/widgets.h"

namespace Pexa::PexaSpace::PexaUtils {

// 17 decimal digits, then a digit or a capital "X", as the whole text. Any thread.
bool checkIdCard(std::string_view card);

// The MD5, in lower-case hex, of key=value for every entry but "sign" in ascending order of key,
// joined by "&", followed directly by the secret when it is not empty. The values are signed as
// the map holds them, which is as the user typed them. None for a map that is null, empty or no
// object. Any thread.
std::optional<std::string> GetSign(const Json& params, std::string_view secret);
// The same with the entries in the map's own order.
std::optional<std::string> GetSignNotOrder(const Json& params, std::string_view secret);

// The address with "?" and key=value for each entry in insertion order, each value URL-escaped
// once; the address alone without entries. Any thread.
std::string GetRequestURL(std::string_view url, const Json& params);

// The entries in ascending order of key. Any thread.
Json DictionaryOrder(const Json& map);

// Gives the text element the current language's text of the key, or the key itself.
void SetTextWithLocal(Engine::Text& text, std::string_view key);

// Tab navigation, as in the account module's forms.
Engine::InputField* GetFocusInput(const std::vector<Engine::InputField*>& inputs);
void SwitchFocus(const std::vector<Engine::InputField*>& inputs);
void ClearInputFeilds(const std::vector<Engine::InputField*>& inputs);

}  // namespace Pexa::PexaSpace::PexaUtils
