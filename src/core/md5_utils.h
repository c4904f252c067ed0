// MD5 digests as 32 lower-case hexadecimal digits. Any thread.
#pragma once

#include <concepts>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace Pexa::QuolvanCore::Misc {

namespace MD5Utils {

std::string GetMD5(ByteView bytes);

// Of the text's UTF-8 bytes, without a byte-order mark.
inline std::string GetMD5(std::string_view str) { return GetMD5(AsBytes(str)); }
inline std::string GetMD5(const char* str) { return GetMD5(std::string_view(str)); }

// Of a file's content, read in constant memory; none, without reading, for a file whose name
// begins with ".". Throws IoError when the file cannot be read. A template so that a text never
// reads as a path.
std::optional<std::string> GetFileMD5(const std::filesystem::path& info);
template <std::same_as<std::filesystem::path> Path>
std::optional<std::string> GetMD5(const Path& info) {
  return GetFileMD5(info);
}

}  // namespace MD5Utils

}  // namespace Pexa::QuolvanCore::Misc
