/*
 * Hashes bytes in memory with one call and files through a running digest.
 */
#include "core/md5_utils.h"

#include "base/digest.h"

namespace Pexa::QuolvanCore::Misc::MD5Utils {

std::string GetMD5(ByteView bytes) { return Md5Hex(bytes); }

std::optional<std::string> GetFileMD5(const std::filesystem::path& info) {
  // Only the last path component counts: "/.a/b" is hashed, "/a/.b" is not.
  if (info.filename().string().starts_with('.')) return std::nullopt;
  return Digest(Digest::Kind::Md5).AddFile(info).FinishHex();
}

}  // namespace Pexa::QuolvanCore::Misc::MD5Utils
