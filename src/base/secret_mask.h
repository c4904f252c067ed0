// Hides secrets in text that is about to be logged. Every logger and the engine's console pass
// their lines through it, so no login token, password, key, signature or identity card number
// reaches a log.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Pexa {

// What the value of a secret becomes.
inline constexpr std::string_view kSecretMask = "***";

// Whether a key names a secret: a login or access token, a password, a key or secret, a signature,
// an identity card number, the parameters of a game-server login, or one of `extra`. Keys are
// compared whole, in any letter case.
bool IsSecretKey(std::string_view key, std::span<const std::string_view> extra = {});

// The text with the value of every secret key replaced by kSecretMask, and with the query of every
// game-server login address ("game_login_url") so replaced. It finds them in JSON text, which is
// parsed, also where it is held in a JSON string, escaped inside other text, or URL-escaped in a
// query; in the "key=value" pairs of addresses and forms; and, in text that is not well-formed
// JSON, after a quoted key and a colon. JSON in which something was hidden is written again
// compactly; text without a secret comes back as it stands. Any thread.
std::string MaskSecrets(std::string_view text, std::span<const std::string_view> extraKeys = {});

}  // namespace Pexa
