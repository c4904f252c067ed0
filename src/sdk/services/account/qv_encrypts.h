// The account module's password hash and the cipher of the remembered account. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace Pexa::QVSDKSpace::QVEncrypts {

// The MD5 of the text's UTF-8 bytes, as 32 lower-case hexadecimal digits.
std::string md5(std::string_view text);

// DES in CBC mode with PKCS#7 padding over the text's UTF-8 bytes, with the key's eight ASCII
// bytes as both key and initialisation vector, written as padded standard Base64. Throws
// ArgumentError for a key that is not eight bytes.
std::string DESEncrypt(std::string_view text, std::string_view key);

// The exact inverse. Throws ArgumentError for a bad key, and FormatError for text that is no
// Base64, or that does not decrypt under the key.
std::string DESDecrypt(std::string_view text, std::string_view key);

}  // namespace Pexa::QVSDKSpace::QVEncrypts
