// Operations over config values: the binary field codec that binary tables are read with, and
// (config/config_operator.h) the value operators and field access by name.
//
// Values travel as a std::any that holds exactly the C++ type of their description (base/type.h).
// Stateless; any thread, as long as the rows and buffers involved are not used elsewhere.
#pragma once

#include <any>
#include <string_view>

#include "base/type.h"
#include "config/config.h"
#include "core/byte_buffer.h"

namespace Pexa::QuolvanCore {

class ConfigManager;

namespace ConfigUtils {

// Reads one value of type t at the buffer's Position: an array as an unsigned 16-bit count and its
// elements, an enumeration as a signed 64-bit number, a reference as the class's full name and the
// row's id, simple kinds in their width, a string length-coded. A reference is looked up in
// `store` (the single store when null) with the key `ex`, which builds it on demand; the row
// being built, `instance`, collects it (IConfigRef) and its asset paths, and strings when
// `isAsset` is set. Returns an empty value for a kind that has no encoding (it reads nothing).
// Throws FormatError or RangeError for bytes that are not there or not in the format; an array
// count is checked against the bytes left before it is made.
std::any ReadSimpleBuffer(Config& instance, const Type& t, ByteBuffer& buffer, bool isAsset,
                          const VaryingKey& ex, ConfigManager* store = nullptr);

// Appends the value in the encoding of t; an empty value writes the type's null or zero. A
// non-empty `fileldName` is written first, length-coded. Throws RangeError for an array of more
// than 65,535 elements.
void WriteSimpleBuffer(const Type& t, const std::any& value, ByteBuffer& buffer,
                       std::string_view fileldName = {});

}  // namespace ConfigUtils

namespace ConfigTools {

// The same codec with an enumeration as a signed 32-bit number and no references: a field that
// references rows reads and writes nothing, and no asset paths are collected.
std::any ReadSimpleBuffer(const Type& t, ByteBuffer& buffer);
void WriteSimpleBuffer(const Type& t, const std::any& value, ByteBuffer& buffer);

}  // namespace ConfigTools

}  // namespace Pexa::QuolvanCore
