// The text form of a table: import, which only indexes the lines, and the building of a row from
// its line on first lookup.
#include <algorithm>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "config/config_manager.h"
#include "config/values.h"

namespace Pexa::QuolvanCore {
namespace {

constexpr char kQuote = '"';

// The non-empty lines of a text cut at "\r\n"; a lone "\n" or "\r" ends no line.
std::vector<std::string_view> CutLines(std::string_view text) {
  // The views point into the caller's text, which must outlive them. Since empty lines are
  // dropped, positions in the result count non-empty lines only: "a\r\n\r\nb" gives a at 0 and b
  // at 1.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find("\r\n");
    const std::string_view line = text.substr(0, end);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
  }
  return lines;
}

// Cell `position` (0-based) of a line. Throws RangeError when the line has fewer cells.
std::string_view CellAt(std::string_view line, size_t position) {
  // Drops one cell and its tab per step. For position 2 in "7\ta\tb" it removes "7\t" and "a\t"
  // and returns "b"; the last cell has no tab after it and runs to the end.
  for (size_t cell = 0; cell < position; ++cell) {
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      throw RangeError("the line has no cell {}: {}", position + 1, line);
    }
    line.remove_prefix(tab + 1);
  }
  return line.substr(0, line.find('\t'));
}

// A bounds-checked lookup whose error counts from 1. It returns a reference into items, so the
// vector must outlive the use.
template <class T>
const T& At(const std::vector<T>& items, size_t index, std::string_view what) {
  if (index >= items.size()) throw RangeError("{} has no entry {}", what, index + 1);
  return items[index];
}

// How many array levels a type has, and the type below them.
std::pair<int, const Type*> ArrayDepth(const Type& type) {
  // For int[][] the result is {2, int}; a type that is not an array gives {0, itself}. A List is
  // not counted as a level.
  int depth = 0;
  const Type* element = &type;
  while (element->kind == Type::Kind::Array) {
    element = &element->element();
    ++depth;
  }
  return {depth, element};
}

// The counterpart of kSeparators in the export, with depth 1 as the innermost level.
constexpr char SeparatorOf(int depth) { return depth == 3 ? '&' : depth == 2 ? '|' : '#'; }

// Integers may write '-' as '_', and floating-point numbers may group digits with ','.
template <class T>
std::any ParseSimple(std::string_view text) {
  // An any without a value means that the text did not parse. Callers rely on telling this apart
  // from a parsed zero or an empty string.
  if constexpr (std::same_as<T, std::string>) {
    return std::string(text);
  } else if constexpr (std::same_as<T, bool>) {
    // A bool cannot fail to parse: anything except "1" or "true" in any letter case is false.
    return text == "1" || ToLower(text) == "true";
  } else if constexpr (std::same_as<T, char16_t>) {
    // An empty piece of a sequence is the zero character, as it is 0 for a number.
    if (text.empty()) return char16_t{0};
    const std::u16string units = ToUtf16(text);
    // The type holds one UTF-16 unit, so longer text fails, as does a character that needs a
    // surrogate pair.
    if (units.size() != 1) return {};
    return units[0];
  } else {
    if (text.empty()) return T{};
    std::optional<T> value;
    if constexpr (std::floating_point<T>) {
      // "_1,234.5" is read as -1234.5.
      value = TryParseNumber<T>(ReplaceAll(ReplaceAll(text, "_", "-"), ",", ""));
    } else if constexpr (std::is_signed_v<T> && sizeof(T) >= 2) {
      value = TryParseNumber<T>(ReplaceAll(text, "_", "-"));
    } else {
      value = TryParseNumber<T>(text);
    }
    if (!value) return {};
    return *value;
  }
}

}  // namespace

// Adds the class name to the log and rethrows, so the caller still sees the failure. The parameter
// named serves only the message and may differ from type.
void ConfigManager::ImportLogged(const Type& type, std::string text, const Type* derivedType,
                                 const ConfigDataCallBack& callBack, const Type& named) {
  try {
    ImportStrInfo(type, std::move(text), derivedType, callBack);
  } catch (const std::exception&) {
    Debug("导入配置表出错:类型:", named.full_name);
    throw;
  }
}

// Stores the indexed lines of a text without building rows. The first import of a type creates its
// table; later ones can only add lines, and only when they name a derived class.
void ConfigManager::ImportStrInfo(const Type& type, std::string strInfo, const Type* derivedType,
                                  const ConfigDataCallBack& callBack) {
  if (!IsConfigClass(type)) {
    Debug("导入的配置类型不符合要求，type name = ", type.name);
    return;
  }
  const std::scoped_lock lock(lock_);
  // A type with this mark takes the class of each row from a column, so a class given by the
  // caller is ignored.
  if (type.marks.Find<SubClassAttribute>()) derivedType = nullptr;
  m_configDataDic.try_emplace(&type);
  const auto existing = m_dicFileData.find(&type);
  const bool append = existing != m_dicFileData.end();
  // A second text for the same type without a derived class is ignored and the first one stays;
  // replacing it is the job of RefreshStrInfo.
  if (append && !derivedType) return;

  std::optional<TextRead> read = ReadTextTable(type, std::move(strInfo), derivedType, callBack,
                                               append ? &existing->second : nullptr);
  if (!read) return;
  // The names of the first import stay here. Rows do not depend on this entry, because each line
  // carries its own source with the names it was read with.
  m_dicFileFieldInfo.try_emplace(derivedType ? derivedType : &type, read->source->names);
  if (!append) {
    m_dicFileData.emplace(&type, std::move(read->table));
    return;
  }
  TextTable& table = existing->second;
  // The ids cannot clash: ReadTextTable was given the existing table and has already dropped lines
  // whose id is in it.
  for (const int64_t id : read->table.order) {
    table.rows.emplace(id, std::move(read->table.rows.at(id)));
    table.order.push_back(id);
  }
}

// Checks the header and indexes the data lines by id; other cells are not parsed into values until
// a row is built. A text with too few lines throws, a header that does not fit the class gives
// nullopt, and a bad data line is only logged and skipped.
std::optional<ConfigManager::TextRead> ConfigManager::ReadTextTable(
    const Type& type, std::string text, const Type* derivedType, const ConfigDataCallBack& callBack,
    const TextTable* existing) {
  auto source = std::make_shared<TextSource>();
  // The text moves into the shared source before it is cut, since the lines are views into it.
  // Each indexed row holds the source, which keeps its view valid after this function returns.
  source->text = std::move(text);
  const std::vector<std::string_view> lines = CutLines(source->text);
  // The header is types, comments and names, in that order. The comments line must be present but
  // is not read.
  if (lines.size() < 3) {
    throw RangeError("a table text needs three header lines; it has {}", lines.size());
  }
  const std::vector<std::string_view> kinds = Split(lines[0], '\t');
  for (const std::string_view name : Split(lines[2], '\t')) {
    // Anything from the first ':' on is not part of the field name: "hp:x" gives "hp".
    source->names.emplace_back(name.substr(0, name.find(':')));
  }
  const GetSubClassName picker = SubClassPicker(type);
  std::optional<size_t> sub_column;
  if (const auto* sub_class = type.marks.Find<SubClassAttribute>()) {
    const auto found = std::ranges::find(source->names, sub_class->FieldName);
    if (found != source->names.end()) sub_column = found - source->names.begin();
  }
  // The header is checked against the derived class when there is one, because its columns may
  // include fields that the base type lacks.
  const Type& checked = derivedType ? *derivedType : type;
  if (!CheckConfig(checked, source->names, kinds)) return std::nullopt;

  TextTable table;
  for (size_t index = 3; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    const std::string_view id_text = line.substr(0, line.find('\t'));
    // Messages count lines from 1, so the first data line, index 3, is reported as 4.
    const int64_t number = static_cast<int64_t>(index) + 1;
    if (id_text.empty()) continue;
    const std::optional<int64_t> id = TryParseNumber<int64_t>(id_text);
    if (!id) {
      Debug("配置表", type.name, "导入配置数据id错误（第", number, "行 , 第1列） ： 数据id号（",
            id_text, "）的格式不符合要求，导入此配置数据失败!");
      continue;
    }
    // The callback runs before the duplicate check, so it also receives the cells of a line that
    // is then dropped for its id. A line with more cells than there are names throws and ends the
    // whole read.
    if (callBack) {
      const std::vector<std::string_view> cells = Split(line, '\t');
      for (size_t cell = 0; cell < cells.size(); ++cell) {
        callBack(*id, At(source->names, cell, "the names line"), std::string(cells[cell]));
      }
    }
    const Type* row_class = derivedType;
    if (sub_column) {
      // A null row_class means that the row is built as type itself. That is also the outcome when
      // the picker gives no name, the module has no such class, or the class does not derive from
      // type; the line is still indexed.
      row_class = nullptr;
      if (const std::optional<std::string> name = picker(std::string(CellAt(line, *sub_column)))) {
        row_class = FindClassIn(type.module, *name);
        if (row_class && !row_class->IsA(type)) {
          Debug("配置表", type.name, "导入配置数据id错误（第", number, "行 , 第1列） ： 数据id（",
                id_text, "）子类型信息错误");
          row_class = nullptr;
        }
      }
    }
    // The first line with an id wins, whether it came from the existing table or from earlier in
    // this text.
    const FileLineInfo* earlier = nullptr;
    if (existing && existing->rows.contains(*id)) earlier = &existing->rows.at(*id);
    if (!earlier && table.rows.contains(*id)) earlier = &table.rows.at(*id);
    if (earlier && existing) {
      const Type& earlier_class = earlier->derivedType ? *earlier->derivedType : type;
      Debug("配置表", checked.name, "导入配置数据id错误（第", number, "行 , 第1列） ： 数据id（",
            id_text, "）已导入，导入此配置数据失败!已导入的配置类型：", earlier_class.name);
      continue;
    }
    if (earlier) {
      Debug("配置表", type.name, "导入配置数据id错误（第", number, "行 , 第1列） ： 数据id（",
            id_text, "）已导入，导入此配置数据失败!");
      continue;
    }
    table.rows.emplace(*id, FileLineInfo{static_cast<int32_t>(index), line, row_class, source});
    table.order.push_back(*id);
  }
  return TextRead{std::move(table), std::move(source)};
}

// Works in two passes, and each reports all its bad columns before giving up. The second pass
// dereferences FindField without a test, which holds only because the first has returned if a name
// was unknown.
bool ConfigManager::CheckConfig(const Type& t, const std::vector<std::string>& arrFieldName,
                                const std::vector<std::string_view>& arrFieldType) const {
  bool passed = true;
  for (size_t column = 0; column < arrFieldName.size(); ++column) {
    if (t.FindField(arrFieldName[column])) continue;
    Debug("配置表", t.name, "导入字段名(FieldName)错误（第3行，第", column + 1, "列） ： 字段名",
          kQuote, arrFieldName[column], kQuote, "在类", kQuote, t.name, kQuote,
          "中不存在，导入失败！");
    passed = false;
  }
  if (!passed) return false;
  for (size_t column = 0; column < arrFieldType.size(); ++column) {
    const std::string& name = At(arrFieldName, column, "the names line");
    const Field& field = *t.FindField(name);
    const std::string header = GetConfigClassName(field.type()).value_or("");
    // Outside debug mode a column must be a readonly field, the same condition by which the export
    // picks its columns.
    if (!DebugMode && !field.is_readonly) {
      Debug("配置表", t.name, "写入权限错误（第1行，第", column + 1, "列） ： 字段名", kQuote, name,
            kQuote, "该字段不是readonly，导入失败！");
      passed = false;
    }
    // The type cell must match the generated name exactly, for example "int[]" for an array of
    // int.
    if (arrFieldType[column] != header) {
      Debug("配置表", t.name, "导入字段类型(FieldType)错误（第1行，第", column + 1, "列） ： 类型",
            kQuote, arrFieldType[column], kQuote, "与类型", kQuote, header, kQuote,
            "不匹配，导入失败！");
      passed = false;
    }
  }
  return passed;
}

// Builds the row of one id and key from its indexed line, and does nothing if the id has no line
// or that variant is already built.
void ConfigManager::StrInfoChangeToDic(const Type& t, int64_t id, const VaryingKey& ex) {
  const std::scoped_lock lock(lock_);
  const VaryingKey& key = Key(ex);
  const auto table = m_dicFileData.find(&t);
  if (table == m_dicFileData.end()) return;
  const auto raw = table->second.rows.find(id);
  if (raw == table->second.rows.end() || FindBuilt(t, id, key)) return;
  const FileLineInfo& line = raw->second;
  const BuildGuard guard(*this, t, id, key);
  // The names come from the line's own source, because texts appended for different derived
  // classes can have different columns.
  std::shared_ptr<Config> row = StrInfoChangeToData(line.index, line.LineData(), line.source->names,
                                                    line.derivedType ? *line.derivedType : t, key);
  // Nothing is kept after a failure, so a later call parses the line again.
  if (!row) return;
  // A row's id comes from its own cell; the raw row's id is the key it is kept under.
  KeepBuilt(t, id, key, std::move(row));
}

// Creates a row of class t and fills it from the cells by column name. Null means that the row
// could not be created or a cell did not parse; a cell without a name or field throws instead. A
// line shorter than the header leaves the remaining columns at their constructor values.
std::shared_ptr<Config> ConfigManager::StrInfoChangeToData(
    int32_t line, const std::vector<std::string_view>& configInfo,
    const std::vector<std::string>& fieldName, const Type& t, const VaryingKey& ex) {
  std::shared_ptr<Config> row = NewRow(t);
  if (!row) return nullptr;
  const VaryingKey& key = Key(ex);
  if (auto* keyed = dynamic_cast<IVaryingExtensionRef*>(row.get())) keyed->SetVaryingExtension(key);
  // The first cell is taken as the id whatever its column is called, so the loop below starts at
  // 1.
  _parseIdField(*row, At(configInfo, 0, "the line"), t, line);
  bool failed = false;
  for (size_t position = 1; position < configInfo.size(); ++position) {
    const std::string_view cell = configInfo[position];
    const std::string& name = At(fieldName, position, "the names line");
    const Field* field = t.FindField(name);
    if (!field) throw ArgumentError("{} has no field {}", t.full_name, name);
    // Every column keeps its value from the row's constructor when its cell is empty.
    if (cell.empty()) continue;
    // For asset columns the raw text pieces are also added to the row's assets. The cell is cut
    // from the outermost separator inwards: at depth 2, "a#b|c" becomes "a#b" and "c", then a, b
    // and c. At depth 0 the cell stays whole.
    if (IsConfigAsset(*field)) {
      const int depth =
          field->type().kind == Type::Kind::List ? 1 : ArrayDepth(field->type()).first;
      std::vector<std::string_view> pieces{cell};
      for (int level = depth; level >= 1; --level) {
        std::vector<std::string_view> cut;
        for (const std::string_view piece : pieces) {
          std::ranges::copy(Split(piece, SeparatorOf(level)), std::back_inserter(cut));
        }
        pieces = std::move(cut);
      }
      for (const std::string_view piece : pieces) {
        if (!piece.empty()) row->Assets().emplace(piece);
      }
    }
    std::any value = ParseConfigField(*row, cell, field->type(), key);
    if (value.has_value()) {
      field->set(*row, std::move(value));
      continue;
    }
    Debug("配置表", t.name, "解析配置数据错误（第", line + 1, "行 , 第", position + 1,
          "列） ： （字段名：", name, "）的数据", kQuote, cell, kQuote, "的解析失败，导入id为",
          configInfo[0], "的配置数据失败!");
    // The loop goes on after a bad cell so that one build logs all the cells of the line that do
    // not parse.
    failed = true;
  }
  if (failed) return nullptr;
  // Called only once all the columns are set, so init can work from the complete row.
  row->init();
  return row;
}

// A missing or malformed id is logged but does not fail the row, which then keeps the id from its
// constructor.
void ConfigManager::_parseIdField(Config& instance, std::string_view data, const Type& t,
                                  int32_t line) {
  // Tested here because ParseSimple would read an empty text as 0.
  if (data.empty()) {
    Debug("配置表", t.name, "导入数据错误（第", line + 1,
          "行 , 第1列） ： 数据的ID不能为空，导入数据失败!");
    return;
  }
  const std::any id = ParseSimple<int64_t>(data);
  if (id.has_value()) {
    instance.id = std::any_cast<int64_t>(id);
    return;
  }
  Debug("配置表", t.name, "导入配置数据id错误（第", line + 1, "行 , 第1列） ： 数据id号（", data,
        "）的格式不符合要求，导入配置数据失败!");
}

std::any ConfigManager::ParseConfigField(Config& instance, std::string_view data, const Type& t,
                                         const VaryingKey& ex) {
  if (t.kind == Type::Kind::Array) {
    const int depth = ArrayDepth(t).first;
    // There are separators for three levels only; a deeper array counts as a cell that does not
    // parse.
    if (depth > 3) return {};
    return ParseSequence(instance, data, t, depth, true, ex);
  }
  if (t.kind == Type::Kind::List) return ParseSequence(instance, data, t, 1, true, ex);
  return _parseBase(instance, data, t, ex);
}

// Cuts the text at the separator of this depth and parses each piece one level down. At depth 2,
// "1#2|3" is cut into "1#2" and "3", which give {1, 2} and {3}. One piece that fails makes the
// whole sequence fail.
std::any ConfigManager::ParseSequence(Config& instance, std::string_view data, const Type& t,
                                      int depth, bool outermost, const VaryingKey& ex) {
  std::vector<std::any> parts;
  // An empty text at the outermost level is a sequence without elements; an empty inner piece
  // still goes through Split.
  if (!(outermost && data.empty())) {
    for (const std::string_view piece : Split(data, SeparatorOf(depth))) {
      std::any part = depth > 1 ? ParseSequence(instance, piece, t.element(), depth - 1, false, ex)
                                : _parseBase(instance, piece, t.element(), ex);
      if (!part.has_value()) return {};
      parts.push_back(std::move(part));
    }
  }
  return t.pack(std::move(parts));
}

std::any ConfigManager::_parseBase(Config& instance, std::string_view data, const Type& t,
                                   const VaryingKey& ex) {
  switch (t.kind) {
    case Type::Kind::Enum:
      // An empty text selects the first declared member, which need not be 0; an enum without
      // members gives 0.
      return t.pack(std::vector<std::any>{
          data.empty() ? (t.members.empty() ? 0 : t.members.front().value) : t.ParseEnum(data)});
    case Type::Kind::Reference:
      return IsRowReference(t) ? ParseReference(instance, data, t, ex) : std::any();
    case Type::Kind::Double:
      // The level forms are recognised for double only; a float cell goes through the plain number
      // parser.
      if (data.starts_with("@level:") || data.starts_with("@-level:")) {
        return ParseLevelValue(data, ex);
      }
      return ParseSimple<double>(data);
    default:
      return VisitSimpleKind(
          t.kind, [&]<class T>(std::type_identity<T>) { return ParseSimple<T>(data); },
          [] { return std::any(); });
  }
}

// Looks up the target row with the key of the row being built, which may in turn build the target.
// A malformed or unknown id gives an any without a value, and that fails the cell and with it the
// whole referring row.
std::any ConfigManager::ParseReference(Config& instance, std::string_view data, const Type& t,
                                       const VaryingKey& ex) {
  const Type& target = t.element();
  const std::optional<int64_t> id = TryParseNumber<int64_t>(data);
  if (!id) {
    Log::Error("引用的Config类型", target.name, "的id（", data, "）格式有误，返回空值");
    return {};
  }
  const ConfigPtr row = GetConfigFromDic(&target, *id, ex);
  if (!row) {
    Log::Error("引用的Config类型", target.name, "的id（", data, "）不存在，返回空值");
    return {};
  }
  CollectReference(instance, row);
  // The pointer is converted to the base type first, since a std::any is read back by its exact
  // type and references are unpacked as shared_ptr<const Described>.
  return t.pack(std::vector<std::any>{std::shared_ptr<const Described>(row)});
}

std::any ConfigManager::ParseLevelValue(std::string_view data, const VaryingKey& ex) {
  const bool negated = data.starts_with("@-");
  // The prefix "@level:" has 7 characters and "@-level:" has 8. "@-level:12" therefore reads id 12
  // and returns the value of that curve for the key, negated.
  const std::optional<int64_t> id = TryParseNumber<int64_t>(data.substr(negated ? 8 : 7));
  if (!id) return {};
  const auto curve = GetConfigFromDic<ConfigLevelVar>(*id);
  if (!curve) return {};
  const double value = curve->GetValue(Key(ex).get());
  return negated ? -value : value;
}

// Gives the type cell of a column: "int[][]" for two array levels, "intList" for a List of int.
// The export writes this text and CheckConfig compares against it, so a change here makes earlier
// texts fail to import.
std::optional<std::string> ConfigManager::GetConfigClassName(const Type& t) {
  if (t.kind == Type::Kind::Array) {
    const auto [depth, element] = ArrayDepth(t);
    if (depth > 3) return std::nullopt;
    static constexpr std::string_view kSuffixes[] = {"", "[]", "[][]", "[][][]"};
    return BaseTypeNameChange(*element, kSuffixes[depth]);
  }
  if (t.kind == Type::Kind::List) return BaseTypeNameChange(t.element(), "List");
  return BaseTypeNameChange(t, "");
}

std::optional<std::string> ConfigManager::BaseTypeNameChange(const Type& t,
                                                             std::string_view strsuff) {
  using K = Type::Kind;
  std::string_view name;
  switch (t.kind) {
    case K::UInt8:
      name = "byte";
      break;
    case K::Char:
      name = "char";
      break;
    case K::Int16:
      name = "short";
      break;
    case K::Int32:
      name = "int";
      break;
    case K::Int64:
      name = "long";
      break;
    case K::Int8:
      name = "sbyte";
      break;
    case K::UInt16:
      name = "ushort";
      break;
    case K::UInt32:
      name = "uint";
      break;
    case K::UInt64:
      name = "ulong";
      break;
    case K::Float:
      name = "float";
      break;
    case K::Double:
      name = "double";
      break;
    case K::String:
      name = "string";
      break;
    case K::Bool:
      name = "bool";
      break;
    case K::Enum:
      name = "enum";
      // All enums share this name, so the header check cannot tell one enum type from another.
      break;
    case K::Reference:
      // A reference column is named after the class of the target row; a reference to anything
      // else has no name.
      if (!IsRowReference(t)) return std::nullopt;
      name = t.element().name;
      break;
    default:
      return std::nullopt;
  }
  return std::string(name) + std::string(strsuff);
}

}  // namespace Pexa::QuolvanCore
