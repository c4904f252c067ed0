// Config rows: the game's data tables are classes derived from Config, one object per row, one
// public readonly field per column. A row class describes itself with base/describe.h, one line
// per column, and the store (config/config_manager.h) does everything else by that description:
//
//   struct ItemConfig : Config {
//     int32_t price = 0;
//     std::vector<std::string> icons;
//     std::shared_ptr<const ConfigLevelVar> power;  // a reference to another table's row
//
//     static void Describe(ClassBuilder<ItemConfig>& type) {
//       type.Name("Game.ItemConfig").Module("game").Base<Config>();
//       type.Field("price", &ItemConfig::price, Readonly(), ConfigCommentAttribute("价格"));
//       type.Field("icons", &ItemConfig::icons, Readonly(), ConfigAssetAttribute());
//       type.Field("power", &ItemConfig::power, Readonly());
//     }
//   };
//
// Column kinds: bool, char16_t, the fixed-width integers, float, double, std::string, described
// enumerations, std::shared_ptr<const Row> for a reference, std::vector of these up to three deep,
// and List of any of them but arrays and lists.
//
// Rows are made, filled and kept by the store, under its lock; callers read them as const.
//
// This header also holds the marks that row classes carry, the varying keys that select a variant
// of a row, and the level-dependent number ConfigLevelVar.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/describe.h"
#include "base/type.h"

namespace Pexa::QuolvanCore {

class Config;
class VaryingExtension;

// Rows are shared: the store keeps them, callers read them as const.
using ConfigPtr = std::shared_ptr<const Config>;
// A varying key; null stands for the default key.
using VaryingKey = std::shared_ptr<const VaryingExtension>;

// The base of every row class.
class Config : public Described {
 public:
  Config() = default;
  explicit Config(int64_t row_id) : id(row_id) {}

  // The asset paths collected while the row was built.
  const std::set<std::string>& Assets() const { return _assets; }
  std::set<std::string>& Assets() { return _assets; }

  // Runs once on a freshly built row, after every column was set and before the store keeps it.
  // A row class overrides it to derive values from its columns. The store's lock is held.
  virtual void init() {}

  static void Describe(ClassBuilder<Config>& type);

  int64_t id = 0;
  std::string describe;

 private:
  std::set<std::string> _assets;
};

// Whether the class is a row class: not an interface, and Config or derived from it.
bool IsConfigClass(const Type& type);

// The text of a column, for export: on a column field.
struct ConfigCommentAttribute {
  explicit ConfigCommentAttribute(std::string text) : comment(std::move(text)) {}
  std::string comment;
};

// On a string column (string, string arrays, string list): every non-empty value is also an
// asset path of the row.
struct ConfigAssetAttribute {};

// On a field that holds a path; the store does nothing with it.
struct ConfigPathAttribute {};

// Maps the text of a row's sub-class column to the full name of the class that the row is built
// as, or to none when the row keeps the table's class.
using GetSubClassName = std::function<std::optional<std::string>(const std::string& fieldValue)>;

// Called for every cell of every imported data row of a text table.
using ConfigDataCallBack =
    std::function<void(int64_t id, const std::string& fieldname, const std::string& data)>;

// On a table class: the value of column FieldName picks the class that each row is built as.
struct SubClassAttribute {
  SubClassAttribute(std::string fieldName, std::string formatValue, bool excludeEmpty)
      : FieldName(std::move(fieldName)),
        FormatFieldValue(std::move(formatValue)),
        ExcludeEmpty(excludeEmpty) {}

  // None when ExcludeEmpty is set and the value is empty; the value itself when there is no
  // format; otherwise the format with the value in place of {0}. Throws FormatError for a format
  // that is not one.
  std::optional<std::string> GetDerivedSubType(const std::string& value) const;

  std::string FieldName;
  std::string FormatFieldValue;
  bool ExcludeEmpty = false;
};

// On a static method of a table class that maps the sub-class column's text to a class name, in
// place of SubClassAttribute::GetDerivedSubType. The method takes a std::string and returns a
// std::string or a std::optional<std::string>.
struct SubClassExAttribute {
  // The first such method declared on the class itself (not its bases), or an empty function.
  static GetSubClassName CreateDelegate(const Type* type);
};

// The sub-class picker of a table class: its SubClassExAttribute method, else its
// SubClassAttribute's GetDerivedSubType; an empty function when it has no SubClassAttribute.
GetSubClassName SubClassPicker(const Type& type);

// A row that wants to know the varying key it is built for. The store sets it before any column.
class IVaryingExtensionRef {
 public:
  virtual ~IVaryingExtensionRef() = default;
  virtual VaryingKey VaryingExtension() const = 0;
  virtual void SetVaryingExtension(VaryingKey key) = 0;
};

// A row that collects the rows it references while it is built: each referenced row, followed by
// that row's own list. A null list switches this off.
class IConfigRef {
 public:
  virtual ~IConfigRef() = default;
  virtual std::vector<ConfigPtr>* ConfigRef() = 0;
  const std::vector<ConfigPtr>* ConfigRef() const {
    return const_cast<IConfigRef*>(this)->ConfigRef();
  }
};

// An object that is configured by a row.
template <class T>
class IConfigurable {
 public:
  virtual ~IConfigurable() = default;
  virtual std::shared_ptr<const T> Config() const = 0;
  virtual void SetConfig(std::shared_ptr<const T> config) = 0;
};

// A row that builds an object.
template <class T>
class IParsableConfig {
 public:
  virtual ~IParsableConfig() = default;
  virtual T GetObject() const = 0;
};

// The key that selects one variant of a row. Equality and hash work on the public instance fields
// of the concrete key class, in field-list order; a key class is described like a row class, and
// one that relies on these two is registered (RegisterTypes) before it is used.
class VaryingExtension : public Described {
 public:
  // False for null and for a key of another class; otherwise whether all fields are equal.
  virtual bool Equals(const VaryingExtension* obj) const;
  // 17, then h * 3 + the hash of each field, wrapping.
  virtual int32_t GetHashCode() const;
  // The key's text form in messages: its class's full name.
  virtual std::string ToString() const;

  // The default key: hash 9527, equal to every key and to null. Any thread.
  static const VaryingKey& DefaultEx();

  static void Describe(ClassBuilder<VaryingExtension>& type);

 protected:
  VaryingExtension() = default;
};

// A key for a level list; Lv[0] is the level that ConfigLevelVar reads.
class LevelVaryingExtension : public VaryingExtension {
 public:
  LevelVaryingExtension() = default;
  explicit LevelVaryingExtension(std::vector<int32_t> lv) : Lv(std::move(lv)) {}

  // Equal for another LevelVaryingExtension with the same levels.
  bool Equals(const VaryingExtension* obj) const override;
  // 17, then h * 3 + each level, wrapping.
  int32_t GetHashCode() const override;
  std::string ToString() const override;

  static void Describe(ClassBuilder<LevelVaryingExtension>& type);

  std::vector<int32_t> Lv;
};

// A row that stands for a number that depends on the varying key.
class ConfigVaryingNumber : public Config {
 public:
  virtual double GetValue(const VaryingExtension* ex) const = 0;

  static void Describe(ClassBuilder<ConfigVaryingNumber>& type);
};

// A table of level curves: FirstItem + Tolerance * (level - 1) + ExtendArray[level - 1], with the
// last extension term reused past the end.
class ConfigLevelVar : public ConfigVaryingNumber {
 public:
  // Level 1 for no key, the default key or a key that is no LevelVaryingExtension. Throws
  // RangeError when the key has no level or ExtendArray is empty.
  double GetValue(const VaryingExtension* ex) const override;
  // GetValue for a LevelVaryingExtension of `lv`; `grade` takes no part.
  double GetValue(int32_t grade, std::vector<int32_t> lv) const;

  static void Describe(ClassBuilder<ConfigLevelVar>& type);

  std::string Name;
  double FirstItem = 0;
  double Tolerance = 0;
  std::vector<double> ExtendArray{0.0};
};

}  // namespace Pexa::QuolvanCore
