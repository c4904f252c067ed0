// MD5 and SHA-1, for file checks and request signatures. One thread at a time per object.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "base/bytes.h"

struct evp_md_ctx_st;

namespace Pexa {

// Hashes bytes that arrive piece by piece.
class Digest {
 public:
  enum class Kind { Md5, Sha1 };

  explicit Digest(Kind kind);

  Digest& Add(ByteView bytes);

  // Adds a file's content, in constant memory. Throws IoError.
  Digest& AddFile(const std::filesystem::path& path);

  // The hash of everything added. Afterwards the digest starts afresh.
  Bytes Finish();
  std::string FinishHex() { return ToHex(Finish()); }

 private:
  std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> context_;
};

inline std::string Md5Hex(ByteView bytes) {
  return Digest(Digest::Kind::Md5).Add(bytes).FinishHex();
}
inline std::string Md5Hex(std::string_view text) { return Md5Hex(AsBytes(text)); }

}  // namespace Pexa
