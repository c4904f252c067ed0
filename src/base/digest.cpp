#include "base/digest.h"

#include <openssl/evp.h>

#include "base/error.h"
#include "base/files.h"

namespace Pexa {
namespace {

void Check(bool succeeded) {
  if (!succeeded) throw Error("OpenSSL cannot compute the digest");
}

}  // namespace

Digest::Digest(Kind kind) : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
  const EVP_MD* algorithm = kind == Kind::Md5 ? EVP_md5() : EVP_sha1();
  Check(context_ && EVP_DigestInit_ex2(context_.get(), algorithm, nullptr) == 1);
}

Digest& Digest::Add(ByteView bytes) {
  Check(EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) == 1);
  return *this;
}

Digest& Digest::AddFile(const std::filesystem::path& path) {
  File(path, File::Mode::Read).ReadBlocks([this](ByteView block) { Add(block); });
  return *this;
}

Bytes Digest::Finish() {
  Bytes hash(EVP_MD_CTX_get_size(context_.get()));
  Check(EVP_DigestFinal_ex(context_.get(), hash.data(), nullptr) == 1);
  Check(EVP_DigestInit_ex2(context_.get(), nullptr, nullptr) == 1);
  return hash;
}

}  // namespace Pexa
