// Small helpers beside the config store: the compact argument texts of scripts, a plain binary
// value codec, and how deeply a field type nests arrays or lists. Stateless; any thread.
#pragma once

#include <any>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/type.h"
#include "core/byte_buffer.h"

namespace Pexa::QuolvanCore::ConfigTools {

// The pairs of a text "key:value|key:value"; a further ":piece" of an entry is dropped, nothing
// is trimmed. None for an empty text. Throws FormatError for an entry without ':' (an empty one
// too) and for a key that stands twice.
std::optional<std::map<std::string, std::string>> getDic(std::string_view scriptArgss);
// The same with each value cut at every '+', or at every '~'.
std::optional<std::map<std::string, std::vector<std::string>>> getDicAr(
    std::string_view scriptArgss);
std::optional<std::map<std::string, std::vector<std::string>>> getSDicAr(
    std::string_view scriptArgss);

// The type below every array level, and the number of those levels.
const Type& GetArrayElementType(const Type& t);
int32_t GetArrayDimension(const Type& t);
// The type below every list level, and the number of those levels.
const Type& GetGenericElementType(const Type& t);
int32_t GetGenericDimension(const Type& t);

// The binary value codec of ConfigUtils (config/config_utils.h) with an enumeration as a signed
// 32-bit number and no references: a field that references rows reads and writes nothing, and no
// asset paths are collected.
std::any ReadSimpleBuffer(const Type& t, ByteBuffer& buffer);
void WriteSimpleBuffer(const Type& t, const std::any& value, ByteBuffer& buffer);

}  // namespace Pexa::QuolvanCore::ConfigTools
