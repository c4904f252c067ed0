// The binary encoding of config values, in two dialects: the table codec of ConfigUtils and the
// plain one of ConfigTools.
#include <limits>

#include "base/error.h"
#include "config/config_manager.h"
#include "config/config_tools.h"
#include "config/config_utils.h"
#include "config/values.h"
#include "core/qv_runtime.h"

namespace Pexa::QuolvanCore {
namespace {

struct Dialect {
  bool tables;  // enumerations in 64 bits, references and asset paths
};
constexpr Dialect kTables{true};
constexpr Dialect kPlain{false};

// Who receives what reading a row collects; null for the plain dialect.
struct Reading {
  Config* instance = nullptr;
  bool isAsset = false;
  const VaryingKey* ex = nullptr;
  ConfigManager* store = nullptr;
};

// The fewest bytes that one value of the type takes, so that a count can be checked before
// anything is made.
size_t SmallestSize(const Type& t, Dialect dialect) {
  using K = Type::Kind;
  switch (t.kind) {
    case K::Array:
      return 2;
    case K::Enum:
      return dialect.tables ? 8 : 4;
    case K::Reference:
      return dialect.tables && IsRowReference(t) ? 1 : 0;
    case K::String:
      return 1;
    default:
      return VisitSimpleKind(
          t.kind, []<class T>(std::type_identity<T>) -> size_t { return sizeof(T); },
          [] { return size_t{0}; });
  }
}

template <class T>
T ReadNumber(ByteBuffer& buffer) {
  if constexpr (std::same_as<T, bool>) {
    return buffer.ReadBoolean();
  } else if constexpr (std::same_as<T, char16_t>) {
    return buffer.ReadChar();
  } else if constexpr (std::same_as<T, float>) {
    return buffer.ReadFloat();
  } else if constexpr (std::same_as<T, double>) {
    return buffer.ReadDouble();
  } else if constexpr (sizeof(T) == 1) {
    return static_cast<T>(buffer.ReadByte());
  } else if constexpr (sizeof(T) == 2) {
    return static_cast<T>(buffer.ReadUnsignedShort());
  } else if constexpr (sizeof(T) == 4) {
    return static_cast<T>(buffer.ReadInt());
  } else {
    return static_cast<T>(buffer.ReadLong());
  }
}

template <class T>
void WriteNumber(ByteBuffer& buffer, T value) {
  if constexpr (std::same_as<T, float>) {
    buffer.WriteFloat(value);
  } else if constexpr (std::same_as<T, double>) {
    buffer.WriteDouble(value);
  } else if constexpr (sizeof(T) == 1) {
    buffer.WriteByte(static_cast<uint8_t>(value));
  } else if constexpr (sizeof(T) == 2) {
    buffer.WriteShort(static_cast<uint16_t>(value));
  } else if constexpr (sizeof(T) == 4) {
    buffer.WriteInt(static_cast<int32_t>(static_cast<uint32_t>(value)));
  } else {
    buffer.WriteLong(static_cast<int64_t>(static_cast<uint64_t>(value)));
  }
}

std::any ReadReference(const Type& t, ByteBuffer& buffer, const Reading& reading) {
  const std::optional<std::string> name = buffer.ReadUtf();
  if (!name || name->empty()) return t.pack({});
  const Type* cls = QVRuntime::GetType(*name, false);
  const int64_t id = buffer.ReadLong();
  ConfigManager& store = reading.store ? *reading.store : *ConfigManager::Instance();
  const ConfigPtr row = store.GetConfigFromDic(cls, id, *reading.ex);
  if (!row) return t.pack({});
  CollectReference(*reading.instance, row);
  return t.pack(std::vector<std::any>{std::shared_ptr<const Described>(row)});
}

std::any Read(const Type& t, ByteBuffer& buffer, Dialect dialect, const Reading& reading) {
  using K = Type::Kind;
  switch (t.kind) {
    case K::Array: {
      const uint16_t count = buffer.ReadUnsignedShort();
      const Type& element = t.element();
      if (count * SmallestSize(element, dialect) > static_cast<size_t>(buffer.Length())) {
        throw FormatError("an array of {} elements of {} does not fit in the {} bytes left", count,
                          element.name, buffer.Length());
      }
      std::vector<std::any> parts;
      parts.reserve(count);
      for (uint16_t index = 0; index < count; ++index) {
        std::any part = Read(element, buffer, dialect, reading);
        if (!part.has_value()) {
          if (!element.pack) throw FormatError("an array of {} cannot be read", element.name);
          part = element.pack({});
        }
        parts.push_back(std::move(part));
      }
      return t.pack(std::move(parts));
    }
    case K::Enum: {
      const int64_t number = dialect.tables ? buffer.ReadLong() : buffer.ReadInt();
      return t.pack(std::vector<std::any>{static_cast<int32_t>(number)});
    }
    case K::Reference:
      return dialect.tables && IsRowReference(t) ? ReadReference(t, buffer, reading) : std::any();
    case K::String: {
      std::string text = buffer.ReadUtf().value_or("");
      if (reading.instance && reading.isAsset && !text.empty()) {
        reading.instance->Assets().insert(text);
      }
      return text;
    }
    default:
      return VisitSimpleKind(
          t.kind,
          [&]<class T>(std::type_identity<T>) {
            if constexpr (std::same_as<T, std::string>) {
              return std::any();  // read above
            } else {
              return std::any(ReadNumber<T>(buffer));
            }
          },
          [] { return std::any(); });
  }
}

void Write(const Type& t, const std::any& value, ByteBuffer& buffer, Dialect dialect) {
  using K = Type::Kind;
  switch (t.kind) {
    case K::Array: {
      const std::vector<std::any> parts =
          value.has_value() ? t.unpack(value) : std::vector<std::any>();
      if (parts.size() > std::numeric_limits<uint16_t>::max()) {
        throw RangeError("an array of {} elements is longer than 65535", parts.size());
      }
      buffer.WriteShort(static_cast<uint16_t>(parts.size()));
      for (const std::any& part : parts) Write(t.element(), part, buffer, dialect);
      return;
    }
    case K::Enum: {
      const int32_t number = value.has_value() ? ValueAs<int32_t>(t.unpack(value).at(0)) : 0;
      return dialect.tables ? buffer.WriteLong(number) : buffer.WriteInt(number);
    }
    case K::Reference: {
      if (!dialect.tables || !IsRowReference(t)) return;
      const std::vector<std::any> target =
          value.has_value() ? t.unpack(value) : std::vector<std::any>();
      if (target.empty()) return buffer.WriteByte(0x80);
      buffer.WriteUtf(t.element().full_name);
      const auto& row =
          dynamic_cast<const Config&>(*ValueAs<std::shared_ptr<const Described>>(target[0]));
      return buffer.WriteLong(row.id);
    }
    case K::String:
      if (!value.has_value()) return buffer.WriteByte(0x80);
      return buffer.WriteUtf(ValueAs<std::string>(value));
    default:
      return VisitSimpleKind(
          t.kind,
          [&]<class T>(std::type_identity<T>) {
            if constexpr (!std::same_as<T, std::string>) {
              WriteNumber(buffer, value.has_value() ? ValueAs<T>(value) : T{});
            }
          },
          [] {});
  }
}

}  // namespace

std::any ConfigUtils::ReadSimpleBuffer(Config& instance, const Type& t, ByteBuffer& buffer,
                                       bool isAsset, const VaryingKey& ex, ConfigManager* store) {
  const VaryingKey& key = ex ? ex : VaryingExtension::DefaultEx();
  return Read(t, buffer, kTables, {&instance, isAsset, &key, store});
}

void ConfigUtils::WriteSimpleBuffer(const Type& t, const std::any& value, ByteBuffer& buffer,
                                    std::string_view fileldName) {
  if (!fileldName.empty()) buffer.WriteUtf(fileldName);
  Write(t, value, buffer, kTables);
}

std::any ConfigTools::ReadSimpleBuffer(const Type& t, ByteBuffer& buffer) {
  return Read(t, buffer, kPlain, {});
}

void ConfigTools::WriteSimpleBuffer(const Type& t, const std::any& value, ByteBuffer& buffer) {
  Write(t, value, buffer, kPlain);
}

}  // namespace Pexa::QuolvanCore
