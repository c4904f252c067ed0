// The config store: it owns every table and every row. Import only indexes a table (its text or
// bytes are kept once, with the position of each row); a typed row is built on its first lookup,
// once per varying key, and kept. The game resets the store at start, sets the binary switches,
// imports one table per row class and then looks rows up:
//
//   ConfigManager::Reset();
//   ConfigManager::Instance()->ImportStrInfo<ItemConfig>(text);
//   int32_t price = ConfigManager::Instance()->GetConfigFromDic<ItemConfig>(1001)->price;
//
// Rows are handed out as std::shared_ptr<const T>: a row that a caller holds stays valid after it
// was removed, after Reset and after Destroy. A lookup of a built row allocates nothing.
//
// Failures: lookups and imports log what went wrong (through the core logger, while IsDebug is
// set) and give no row; they throw only for the cast of the typed forms. The messages are the
// ones the game's tools search for, in the game's language.
//
// Threads: every operation takes the store's re-entrant lock, which building a row holds while it
// looks up the rows it references, except a lookup of a row already built with the default key,
// which takes none. The row class's init, an import's callback and its sub-class picker run under
// that lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/bytes.h"
#include "base/describe.h"
#include "config/built_rows.h"
#include "config/config.h"
#include "core/byte_buffer.h"
#include "core/log.h"
#include "engine/run_state.h"

namespace Pexa::QuolvanCore {

class ConfigManager {
 public:
  static constexpr int32_t maxDataLength = 1'048'576;
  static constexpr std::string_view emptyString = "";

  // One imported text table: its text and the column names of its header.
  struct TextSource {
    std::string text;
    std::vector<std::string> names;
  };

  // A raw text row: a line of a kept table text.
  struct FileLineInfo {
    // The line's cells, cut at every tab; they point into the kept text.
    std::vector<std::string_view> LineData() const;

    int32_t index = 0;  // among the non-empty lines of its text; the first data line is 3
    std::string_view line;
    const Type* derivedType = nullptr;  // the class it is built as, when not the table's
    std::shared_ptr<const TextSource> source;
  };

  // One imported binary table: its bytes and the column names of its header.
  struct BinarySource {
    Bytes data;
    std::vector<std::optional<std::string>> names;
  };

  // A raw binary row: the value block of a row of a kept binary table.
  struct BinaryLineInfo {
    // A buffer that holds exactly the value block, at Position 0.
    ByteBuffer LineData() const;

    size_t offset = 0;
    size_t size = 0;
    const Type* derivedType = nullptr;
    std::shared_ptr<const BinarySource> source;
  };

  // The single store, made on first use. Any thread.
  static std::shared_ptr<ConfigManager> Instance();
  // Forgets the single store; the next Instance makes a new, empty one. The old store and its
  // rows live on while anyone holds them.
  static void Reset();
  // Empties every table of this store, then Reset().
  void Destroy();

  // While set, the store's messages are logged, as errors of the core logger.
  static inline std::atomic<bool> IsDebug{true};
  static inline const Engine::RestoredAtEnd kept{IsDebug};

  // Set by the game before it imports, on the thread that then uses the store.
  bool DebugMode = false;        // text import accepts columns that are not readonly
  bool UsedAssetBundle = false;  // lookups build from binary rows first
  bool AllowBinary = false;      // the same

  template <class... Parts>
  static void Debug(const Parts&... message) {
    if (IsDebug) Log::Error(message...);
  }

  static bool IsConfigClass(const Type& type) { return QuolvanCore::IsConfigClass(type); }
  // A string column marked with exactly ConfigAssetAttribute.
  static bool IsConfigAsset(const Field& field);
  // The first mark of this kind on the class, or with `inherit` on it or its bases; or null.
  template <class TAttribute>
  static const TAttribute* GetCustomAttribute(const Type& type, bool inherit) {
    for (const Type* at = &type; at; at = inherit ? at->base : nullptr) {
      if (const auto* mark = at->marks.Find<TAttribute>()) return mark;
    }
    return nullptr;
  }
  // The column names recorded for the class, or none.
  std::optional<std::vector<std::string>> getFieldInfoByType(const Type& t) const;

  // Lookups. A null key is the default key, VaryingExtension::DefaultEx().

  // The row (type, id, key), built first when needed; null when there is none or it fails to
  // build, which is logged. A null type gives null silently.
  ConfigPtr GetConfigFromDic(const Type* type, int64_t id, const VaryingKey& ex = nullptr);
  // The same for class T. Throws CastError when the row is of another class.
  template <class T>
  std::shared_ptr<const T> GetConfigFromDic(int64_t id, const VaryingKey& ex = nullptr) {
    return As<T>(GetConfigFromDic(&TypeOf<T>(), id, ex));
  }
  // Builds the row when it has a raw row and is not built yet. Throws what building throws.
  void ConvertInfoToDic(const Type& t, int64_t id, const VaryingKey& ex);

  // Every row of the class built with the default key, binary ids first, then text ids; an entry
  // is null where a row failed. None, logged, when the class has no table.
  std::optional<std::vector<ConfigPtr>> GetConfigDic(const Type& type);
  template <class T>
  std::optional<std::vector<std::shared_ptr<const T>>> GetConfigDic();

  // Whether the class has a table; logs when it has not.
  bool IsExistDic(const Type& type);
  // The same without a message.
  template <class T>
  bool IsExistDic() {
    const std::scoped_lock lock(lock_);
    return m_configDataDic.contains(&TypeOf<T>());
  }
  // Whether the row is built; builds nothing and logs why not.
  bool IsExistConfigFromDic(const Type& configName, int64_t id, const VaryingKey& ex);
  // The same for class T, without a message.
  template <class T>
  bool IsExistConfigFromDic(int64_t id, const VaryingKey& ex = nullptr) {
    const std::scoped_lock lock(lock_);
    return HasBuilt(TypeOf<T>(), id, Key(ex));
  }
  // Whether there is a raw row for the id: among the binary rows when the class has a binary
  // table, otherwise among its text rows.
  bool Contains(const Type& type, int64_t id) const;
  template <class T>
  bool Contains(int64_t id) const {
    return Contains(TypeOf<T>(), id);
  }

  // Changes by hand.

  // Keeps the row under its own class, its id and the default key; logs and keeps the old one
  // when that id already has a row. Throws ArgumentError for a class that is not described.
  void addConfigToDic(std::shared_ptr<Config> c);
  // Forgets every built variant of the id; the raw row stays, so a later lookup builds anew.
  bool removeConfigFromDic(const Type& type, int64_t id);
  template <class T>
  bool removeConfigFromDic(int64_t id) {
    return removeConfigFromDic(TypeOf<T>(), id);
  }
  // Forgets every built row of the class, when it has a table (else logs). Reports false.
  template <class T>
  bool ClearConfigDic();

  // Text tables: three header lines (column kinds, comments, column names), then one line per
  // row, cells cut at tabs, lines at "\r\n".

  // Imports the table text of the row class; `derivedType` is the class its rows are built as and
  // may add rows to a table already imported for `type`; `callBack` gets every cell of every data
  // row. A table is imported once; bad lines and a bad header are logged. Throws RangeError for a
  // text of fewer than three lines, a names line shorter than the types line, or a data line too
  // short for the sub-class column or, with a `callBack`, longer than the header.
  void ImportStrInfo(const Type& type, std::string strInfo, const Type* derivedType = nullptr,
                     const ConfigDataCallBack& callBack = {});
  // The same for T; a failure is also logged with the class's name.
  template <class T>
  void ImportStrInfo(std::string strInfo, const ConfigDataCallBack& callBack = {}) {
    ImportLogged(TypeOf<T>(), std::move(strInfo), nullptr, callBack, TypeOf<T>());
  }
  // Rows of class T2 for the table of class T1.
  template <class T1, class T2>
    requires std::derived_from<T2, T1>
  void ImportStrInfo(std::string strInfo, const ConfigDataCallBack& callBack = {}) {
    ImportLogged(TypeOf<T1>(), std::move(strInfo), &TypeOf<T2>(), callBack, TypeOf<T2>());
  }
  // Whether every column name is a field of t, of the kind its header names, and readonly unless
  // DebugMode is set; logs each fault.
  bool CheckConfig(const Type& t, const std::vector<std::string>& arrFieldName,
                   const std::vector<std::string_view>& arrFieldType) const;
  // Builds the row (t, id, key) from its raw text row when it is not built yet.
  void StrInfoChangeToDic(const Type& t, int64_t id, const VaryingKey& ex);
  // One row of class t from the cells of a raw text row (line is its index), or null when a cell
  // fails (logged). Throws for a class that cannot be made, more cells than names, or an
  // enumeration cell that names no member.
  std::shared_ptr<Config> StrInfoChangeToData(int32_t line,
                                              const std::vector<std::string_view>& configInfo,
                                              const std::vector<std::string>& fieldName,
                                              const Type& t, const VaryingKey& ex);
  // The value of one cell for a column of type t, or an empty value when it does not parse.
  // `instance` is the row being built: it receives asset paths and referenced rows.
  std::any ParseConfigField(Config& instance, std::string_view data, const Type& t,
                            const VaryingKey& ex);
  // The header name of a column type, or none when it is no column kind.
  static std::optional<std::string> GetConfigClassName(const Type& t);
  static std::optional<std::string> BaseTypeNameChange(const Type& t, std::string_view strsuff);

  // Replaces the text table of `type` by `strInfo` and writes the new values into the rows built
  // so far, which keep their identity (and their asset paths). A text that cannot be imported
  // leaves the table as it was; a built row whose id is gone or whose new line fails keeps its
  // values; each is logged. Runs on the thread that reads the rows: nothing else may read them
  // meanwhile.
  void RefreshStrInfo(const Type& type, std::string strInfo);
  // The same for the rows that a table of `derivedType` added to the table of `baseType`.
  void RefreshStrInfo(const Type& baseType, const Type& derivedType, std::string strInfo);
  template <class T>
  void RefreshStrInfo(std::string strInfo) {
    RefreshStrInfo(TypeOf<T>(), std::move(strInfo));
  }
  template <class T1, class T2>
  void RefreshStrInfo(std::string strInfo) {
    RefreshStrInfo(TypeOf<T1>(), TypeOf<T2>(), std::move(strInfo));
  }
  // The built rows of T in the text form, ordered by id, with the header made from the class; an
  // id built only with other keys is built with the default key first. None, logged, when T is no
  // row class or has no table.
  template <class T>
  std::optional<std::string> ExportStrInfo() {
    return DicChangeToStrInfo(TypeOf<T>());
  }
  template <class T>
  std::optional<std::string> DicChangeToStrInfo() {
    return DicChangeToStrInfo(TypeOf<T>());
  }
  std::optional<std::string> DicChangeToStrInfo(const Type& t);
  // The text of a column value, and of a single value, of type t.
  static std::string ConfigFieldValueChangeToStr(const Type& t, const std::any& o);
  static std::string NonArrayValueChangeToStr(const Type& t, const std::any& o);

  // Binary tables: big-endian counts, length-coded column names, then per row its value-block
  // size, its id, a sub-type text when the class carries a SubClassAttribute, and the values of
  // the columns (ConfigUtils::ReadSimpleBuffer).

  // Imports the binary table of the row class; `derivedType` is the class its rows are built as
  // (not for a class with a SubClassAttribute) and may add rows to a table already imported for
  // `type`. A table is imported once. Every count and size is checked against the bytes there
  // before anything is made; a table in error is logged and nothing of it is kept. Never throws.
  void ImportBinaryInfo(const Type& type, ByteView readBytes, const Type* derivedType = nullptr,
                        const ConfigDataCallBack& callBack = {});
  template <class T>
  void ImportBinaryInfo(ByteView readBytes, const ConfigDataCallBack& callBack = {}) {
    ImportBinaryInfo(TypeOf<T>(), readBytes, nullptr, callBack);
  }
  template <class T1, class T2>
    requires std::derived_from<T2, T1>
  void ImportBinaryInfo(ByteView readBytes, const ConfigDataCallBack& callBack = {}) {
    ImportBinaryInfo(TypeOf<T1>(), readBytes, &TypeOf<T2>(), callBack);
  }
  // Builds the row (t, id, key) from its raw binary row when it is not built yet. Throws
  // ArgumentError for a class that has no table, and what reading the values throws.
  void BinaryInfoChangeToDic(const Type& t, int64_t id, const VaryingKey& ex);
  // The lookup that builds from binary rows first, then from text, whatever the switches.
  ConfigPtr GetConfigByteFromDic(const Type* type, int64_t id, const VaryingKey& ex = nullptr);
  template <class T>
  std::shared_ptr<const T> GetCfg(int64_t id, const VaryingKey& ex = nullptr) {
    return As<T>(GetConfigByteFromDic(&TypeOf<T>(), id, ex));
  }
  // Builds from binary rows, then from text, without a result. Throws what building throws.
  void ConvertInfoByteToDic(const Type& t, int64_t id, const VaryingKey& ex);

  // Referenced tables.

  // The row class of each public field that references rows, in field-list order.
  static std::vector<const Type*> GetConfigTypeField(const Type& t);
  // The referenced tables, the most deeply referenced first; a class reached again on a cycle is
  // listed but not expanded again. None when t is not a row class.
  static std::optional<std::vector<const Type*>> GetConfigTypePriorityArray(const Type& t);
  template <class T>
  static std::optional<std::vector<const Type*>> GetConfigTypePriorityArray() {
    return GetConfigTypePriorityArray(TypeOf<T>());
  }

 private:
  struct Variant {
    int32_t hash = 0;
    VaryingKey key;
    std::shared_ptr<Config> row;
  };
  using KeyMap = std::vector<Variant>;
  using RowMap = std::unordered_map<int64_t, KeyMap>;
  template <class Line>
  struct RawTable {
    std::vector<int64_t> order;  // as imported
    std::unordered_map<int64_t, Line> rows;
  };
  using TextTable = RawTable<FileLineInfo>;
  using BinaryTable = RawTable<BinaryLineInfo>;

  class BuildGuard;

  template <class T>
  static std::shared_ptr<const T> As(ConfigPtr row) {
    if (!row) return nullptr;
    // The common case, a row of exactly the class, needs no search of the class tree.
    const auto& object = *row;
    if (typeid(object) == typeid(T)) return std::static_pointer_cast<const T>(std::move(row));
    auto typed = std::dynamic_pointer_cast<const T>(std::move(row));
    if (!typed) throw CastError("the row is not of class {}", TypeOf<T>().full_name);
    return typed;
  }
  static const VaryingKey& Key(const VaryingKey& ex) {
    return ex ? ex : VaryingExtension::DefaultEx();
  }
  // A new row of the class, or null when the class makes no Config. Throws ArgumentError for a
  // class that cannot be made. Rows made here free their references one after another, so that
  // releasing a long chain of rows does not recurse.
  static std::shared_ptr<Config> NewRow(const Type& cls);

  void ImportLogged(const Type& type, std::string text, const Type* derivedType,
                    const ConfigDataCallBack& callBack, const Type& named);
  // Reads a table text into raw rows without storing them: every row when `existing` is null,
  // else the rows it adds to that table. None when the header fails the check.
  struct TextRead {
    TextTable table;
    std::shared_ptr<const TextSource> source;
  };
  std::optional<TextRead> ReadTextTable(const Type& type, std::string text, const Type* derivedType,
                                        const ConfigDataCallBack& callBack,
                                        const TextTable* existing);
  // Reads a binary table into raw rows without storing them; its column names are recorded for
  // getFieldInfoByType once they are read, also when a row fails after them. Throws FormatError
  // or RangeError.
  BinaryTable ReadBinaryTable(const Type& type, ByteView bytes, const Type* derivedType);

  // ReadTextTable for a refresh: none, logged, when the text cannot be imported.
  std::optional<TextRead> ReadForRefresh(const Type& type, std::string text,
                                         const Type* derivedType, const TextTable* existing);
  // Writes the values of a fresh build of each built row of (type, id) into it.
  void RefreshBuilt(const Type& type, int64_t id, const FileLineInfo* line);
  void _parseIdField(Config& instance, std::string_view data, const Type& t, int32_t line);
  std::any _parseBase(Config& instance, std::string_view data, const Type& t, const VaryingKey& ex);
  std::any ParseSequence(Config& instance, std::string_view data, const Type& t, int depth,
                         bool outermost, const VaryingKey& ex);
  std::any ParseReference(Config& instance, std::string_view data, const Type& t,
                          const VaryingKey& ex);
  std::any ParseLevelValue(std::string_view data, const VaryingKey& ex);

  // The variant of the key. Throws what the key's hash and equality throw.
  const Variant* FindBuilt(const Type& type, int64_t id, const VaryingKey& key) const;
  // Whether there is one; false also when the key cannot say.
  bool HasBuilt(const Type& type, int64_t id, const VaryingKey& key) const;
  void KeepBuilt(const Type& type, int64_t id, const VaryingKey& key, std::shared_ptr<Config> row);

  ConfigPtr LookUp(const Type* type, int64_t id, const VaryingKey& ex, bool binary_first);

  mutable std::recursive_mutex lock_;
  std::unordered_map<const Type*, RowMap> m_configDataDic;
  std::unordered_map<const Type*, TextTable> m_dicFileData;
  std::unordered_map<const Type*, BinaryTable> m_byteDataDic;
  std::unordered_map<const Type*, std::vector<std::string>> m_dicFileFieldInfo;
  // The rows being built on the lock's thread, outermost first.
  struct Building {
    const Type* type = nullptr;
    int64_t id = 0;
    const VaryingExtension* key = nullptr;
  };
  std::vector<Building> building_;
  // The rows built with the default key, found without the lock.
  BuiltRows built_;
};

// Marks a row as in the making for as long as it lives. Throws FormatError when the row is in the
// making already (a reference cycle) or too many rows are.
class ConfigManager::BuildGuard {
 public:
  BuildGuard(ConfigManager& store, const Type& type, int64_t id, const VaryingKey& key);
  ~BuildGuard() { store_.building_.pop_back(); }
  BuildGuard(const BuildGuard&) = delete;
  BuildGuard& operator=(const BuildGuard&) = delete;

 private:
  ConfigManager& store_;
};

template <class T>
std::optional<std::vector<std::shared_ptr<const T>>> ConfigManager::GetConfigDic() {
  std::optional<std::vector<ConfigPtr>> rows = GetConfigDic(TypeOf<T>());
  if (!rows) return std::nullopt;
  std::vector<std::shared_ptr<const T>> typed;
  typed.reserve(rows->size());
  for (ConfigPtr& row : *rows) typed.push_back(As<T>(std::move(row)));
  return typed;
}

template <class T>
bool ConfigManager::ClearConfigDic() {
  const std::scoped_lock lock(lock_);
  if (IsExistDic(TypeOf<T>())) {
    built_.Withdraw(TypeOf<T>());
    m_configDataDic[&TypeOf<T>()].clear();
  }
  return false;
}

}  // namespace Pexa::QuolvanCore
