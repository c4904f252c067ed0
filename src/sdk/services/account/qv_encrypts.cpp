#include "sdk/services/account/qv_encrypts.h"

#include <climits>

#include <openssl/evp.h>

#include "base/bytes.h"
#include "base/digest.h"
#include "base/error.h"
#include "base/raii.h"

namespace Pexa::QVSDKSpace::QVEncrypts {
namespace {

constexpr size_t kKeyBytes = 8;
constexpr int kBlockBytes = 8;

using CipherContext = CHandle<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;

// Triple DES whose three keys are the same is single DES, and needs no legacy provider.
Bytes Crypt(ByteView input, std::string_view key, bool encrypt) {
  if (key.size() != kKeyBytes) throw ArgumentError("the storage key must be eight bytes");
  if (input.size() > INT_MAX - kBlockBytes) throw RangeError("the text is too long to encrypt");
  const std::string triple = std::string(key) + std::string(key) + std::string(key);
  const CipherContext context(EVP_CIPHER_CTX_new());
  if (!context ||
      EVP_CipherInit_ex(context.get(), EVP_des_ede3_cbc(), nullptr, AsBytes(triple).data(),
                        AsBytes(key).data(), encrypt ? 1 : 0) != 1) {
    throw StateError("the DES cipher is not available");
  }
  Bytes output(input.size() + kBlockBytes);
  int written = 0;
  int last = 0;
  if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(context.get(), output.data() + written, &last) != 1) {
    throw FormatError("the text does not decrypt under the storage key");
  }
  output.resize(static_cast<size_t>(written) + static_cast<size_t>(last));
  return output;
}

}  // namespace

std::string md5(std::string_view text) { return Md5Hex(text); }

std::string DESEncrypt(std::string_view text, std::string_view key) {
  return ToBase64(Crypt(AsBytes(text), key, true));
}

std::string DESDecrypt(std::string_view text, std::string_view key) {
  const Bytes plain = Crypt(FromBase64(text), key, false);
  return std::string(AsText(plain));
}

}  // namespace Pexa::QVSDKSpace::QVEncrypts
