// Text tables already in the store: the refresh that puts a new text in place of a table and
// updates its built rows, and the export of built rows back to the text form.
#include <algorithm>
#include <ranges>

#include "base/numbers.h"
#include "base/text.h"
#include "config/config_manager.h"
#include "config/values.h"

namespace Pexa::QuolvanCore {
namespace {

// Indexed by depth - 1, so '#' joins the innermost elements and '&' the outermost of three levels.
// SeparatorOf in the import must give the same characters, or exported cells would not read back.
constexpr char kSeparators[] = {'#', '|', '&'};

// The public instance fields that are columns (readonly), from Config down to t.
std::vector<const Field*> ExportColumns(const Type& t) {
  // The chain runs from t up to its root, and walking it in reverse puts inherited columns before
  // those of the derived class.
  std::vector<const Type*> chain;
  for (const Type* type = &t; type; type = type->base) chain.push_back(type);
  std::vector<const Field*> columns;
  for (const Type* type : std::views::reverse(chain)) {
    for (const Field& field : type->fields) {
      if (field.is_readonly && !field.is_static) columns.push_back(&field);
    }
  }
  return columns;
}

void AppendLine(std::string& text, const std::vector<std::string>& cells) {
  for (size_t cell = 0; cell < cells.size(); ++cell) {
    if (cell) text += '\t';
    text += cells[cell];
  }
  text += "\r\n";
}

// Depth is the number of sequence levels still to write. Each call joins its elements with the
// separator of its own level and recurses with depth - 1, so {{1, 2}, {3}} at depth 2 becomes
// "1#2|3".
std::string SequenceText(const Type& t, const std::any& value, int depth) {
  std::string text;
  bool first = true;
  for (const std::any& element : t.unpack(value)) {
    // A flag, not text.empty(), decides on the separator, because a first element may itself be
    // written as empty text: {"", "a"} must give "#a".
    if (!first) text += kSeparators[depth - 1];
    first = false;
    text += depth > 1 ? SequenceText(t.element(), element, depth - 1)
                      : ConfigManager::NonArrayValueChangeToStr(t.element(), element);
  }
  return text;
}

}  // namespace

// Turns each way a read can fail (a class that is not a Config, a header that does not match, an
// exception) into a logged nullopt. Both refreshes call it before they touch the stored tables, so
// a bad text leaves the old table and its built rows as they were.
std::optional<ConfigManager::TextRead> ConfigManager::ReadForRefresh(const Type& type,
                                                                     std::string text,
                                                                     const Type* derivedType,
                                                                     const TextTable* existing) {
  const Type& named = derivedType ? *derivedType : type;
  std::optional<TextRead> read;
  try {
    if (IsConfigClass(type)) read = ReadTextTable(type, std::move(text), derivedType, {}, existing);
  } catch (const std::exception& error) {
    Debug("配置表", named.name, "刷新失败，保留原表：", error.what());
    return std::nullopt;
  }
  if (!read) Debug("配置表", named.name, "刷新失败，保留原表！");
  return read;
}

// Replaces the whole text table of a type, then rewrites the rows already built from it. Rows not
// built yet need nothing here: their first lookup reads the new lines.
void ConfigManager::RefreshStrInfo(const Type& type, std::string strInfo) {
  const std::scoped_lock lock(lock_);
  std::optional<TextRead> read = ReadForRefresh(type, std::move(strInfo), nullptr, nullptr);
  if (!read) return;
  m_dicFileFieldInfo.insert_or_assign(&type, read->source->names);
  m_configDataDic.try_emplace(&type);
  const TextTable& table =
      m_dicFileData.insert_or_assign(&type, std::move(read->table)).first->second;
  const auto built = m_configDataDic.find(&type);
  if (built == m_configDataDic.end()) return;
  // The ids are collected first because RefreshBuilt may build further rows of this type while it
  // resolves references, which would change the map under the loop.
  std::vector<int64_t> ids;
  for (const auto& [id, variants] : built->second) ids.push_back(id);
  std::ranges::sort(ids);
  for (const int64_t id : ids) {
    const auto line = table.rows.find(id);
    // A null line tells RefreshBuilt that the id is gone from the new text. The built row then
    // keeps its old data and is not removed.
    RefreshBuilt(type, id, line == table.rows.end() ? nullptr : &line->second);
  }
}

// Replaces only the lines that belong to derivedType. With stored ids 1 (A), 2 (B), 3 (A) and a
// new text for A holding 3 and 4, the table becomes 2, 3, 4: built row 3 is refreshed, built row 1
// keeps its old data, and 4 waits for its first lookup.
void ConfigManager::RefreshStrInfo(const Type& baseType, const Type& derivedType,
                                   std::string strInfo) {
  const std::scoped_lock lock(lock_);
  TextTable kept;
  std::vector<int64_t> replaced;
  if (const auto table = m_dicFileData.find(&baseType); table != m_dicFileData.end()) {
    for (const int64_t id : table->second.order) {
      const FileLineInfo& line = table->second.rows.at(id);
      if (line.derivedType == &derivedType) {
        replaced.push_back(id);
      } else {
        kept.rows.emplace(id, line);
        kept.order.push_back(id);
      }
    }
  }
  // Passing kept as the existing table makes the read reject ids owned by other classes, while the
  // ids being replaced are free to appear again. Kept is still a local copy, so returning on
  // failure changes nothing in the store.
  std::optional<TextRead> read = ReadForRefresh(baseType, std::move(strInfo), &derivedType, &kept);
  if (!read) return;
  for (const int64_t id : read->table.order) {
    kept.rows.emplace(id, std::move(read->table.rows.at(id)));
    kept.order.push_back(id);
  }
  m_dicFileFieldInfo.insert_or_assign(&derivedType, read->source->names);
  m_configDataDic.try_emplace(&baseType);
  const TextTable& table = m_dicFileData.insert_or_assign(&baseType, std::move(kept)).first->second;
  const RowMap& built = m_configDataDic.at(&baseType);
  std::ranges::sort(replaced);
  for (const int64_t id : replaced) {
    if (!built.contains(id)) continue;
    const auto line = table.rows.find(id);
    RefreshBuilt(baseType, id, line == table.rows.end() ? nullptr : &line->second);
  }
}

// Parses a fresh row for each variant of the id and copies its fields into the row object already
// handed out, so holders of the old pointer see the new data.
void ConfigManager::RefreshBuilt(const Type& type, int64_t id, const FileLineInfo* line) {
  if (!line) {
    Debug("配置表", type.name, "刷新时数据id（", id, "）不在新表中，保留原数据!");
    return;
  }
  // Building the fresh rows may build others, so the variants are walked by a copy.
  const KeyMap variants = m_configDataDic.at(&type).at(id);
  for (const Variant& variant : variants) {
    // The class comes from the existing row, not from the new line, so that the fresh row has
    // exactly the fields that are copied into the old one.
    const Type& cls = ClassOf(*variant.row);
    std::shared_ptr<Config> fresh;
    try {
      fresh =
          StrInfoChangeToData(line->index, line->LineData(), line->source->names, cls, variant.key);
    } catch (const std::exception& error) {
      Debug(type.name, " id: ", id, " parse error! Because ", error.what());
    }
    // Fresh is null both after an exception and after a cell that failed to parse. Only this
    // variant is skipped; the others are still tried.
    if (!fresh) {
      Debug("配置表", type.name, "刷新时数据id（", id, "）解析失败，保留原数据!");
      continue;
    }
    for (const Field* field : cls.AllFields()) {
      if (!field->is_static) field->set(*variant.row, field->get(*fresh));
    }
  }
}

// Writes three header lines (types, comments, names) and then one line for each id that has a
// built row, in ascending order. Lines that were imported but never looked up have no entry in the
// built rows and are not written.
std::optional<std::string> ConfigManager::DicChangeToStrInfo(const Type& t) {
  const std::scoped_lock lock(lock_);
  if (!IsConfigClass(t)) {
    Debug(fmt::format("导出类型{}错误！该类型未继承Config或不是Config", t.name));
    return std::nullopt;
  }
  const auto table = m_configDataDic.find(&t);
  if (table == m_configDataDic.end()) {
    Debug(fmt::format("导出类型{}不存在！该类型未在数据字典中", t.name));
    return std::nullopt;
  }
  const std::vector<const Field*> columns = ExportColumns(t);
  std::string text;
  if (columns.empty()) return text;
  std::vector<std::string> kinds, comments, names;
  for (const Field* field : columns) {
    kinds.push_back(GetConfigClassName(field->type()).value_or(""));
    const auto* comment = field->marks.Find<ConfigCommentAttribute>();
    // The size is read before the push, so the third column without a comment mark is labelled
    // "注释3".
    comments.push_back(comment ? comment->comment : fmt::format("注释{}", comments.size() + 1));
    names.push_back(field->name);
  }
  AppendLine(text, kinds);
  AppendLine(text, comments);
  AppendLine(text, names);
  std::vector<int64_t> ids;
  for (const auto& [id, variants] : table->second) ids.push_back(id);
  std::ranges::sort(ids);
  const VaryingKey& fallback = VaryingExtension::DefaultEx();
  for (const int64_t id : ids) {
    // Rows are exported in their default-key variant. An id built only under another key is built
    // for the default one here, and is left out if that fails.
    if (!FindBuilt(t, id, fallback)) GetConfigFromDic(&t, id, fallback);
    const Variant* variant = FindBuilt(t, id, fallback);
    if (!variant) continue;
    std::vector<std::string> cells;
    for (const Field* field : columns) {
      cells.push_back(ConfigFieldValueChangeToStr(field->type(), field->get(*variant->row)));
    }
    AppendLine(text, cells);
  }
  return text;
}

std::string ConfigManager::ConfigFieldValueChangeToStr(const Type& t, const std::any& o) {
  if (t.kind == Type::Kind::List) return SequenceText(t, o, 1);
  if (t.kind != Type::Kind::Array) return NonArrayValueChangeToStr(t, o);
  // Counts the nested array levels to choose the outermost separator. There are separators for
  // three levels, so a deeper array is written as an empty cell.
  int depth = 0;
  for (const Type* level = &t; level->kind == Type::Kind::Array; level = &level->element()) {
    ++depth;
  }
  return depth <= 3 ? SequenceText(t, o, depth) : std::string();
}

std::string ConfigManager::NonArrayValueChangeToStr(const Type& t, const std::any& o) {
  // No value becomes an empty cell, which the import reads as "keep the constructor's value".
  if (!o.has_value()) return {};
  switch (t.kind) {
    // A reference is written as the id of its target row. A null reference, or a target that is
    // not a Config, gives an empty cell.
    case Type::Kind::Reference: {
      const std::vector<std::any> target = t.unpack(o);
      if (target.empty()) return {};
      const auto* row =
          dynamic_cast<const Config*>(ValueAs<std::shared_ptr<const Described>>(target[0]).get());
      return row ? NumberText(row->id) : std::string();
    }
    case Type::Kind::Enum:
      return NumberText(ValueAs<int32_t>(t.unpack(o).at(0)));
    case Type::Kind::Bool:
      return ValueAs<bool>(o) ? "1" : "0";
    case Type::Kind::Char:
      return ToUtf8(std::u16string(1, ValueAs<char16_t>(o)));
    case Type::Kind::String:
      return ValueAs<std::string>(o);
    default:
      return VisitSimpleKind(
          t.kind,
          [&]<class T>(std::type_identity<T>) -> std::string {
            // The visitor is instantiated for every simple type, so those that are not numbers
            // need a branch that compiles, although string, bool and char are handled above.
            if constexpr (Number<T> && !std::same_as<T, char16_t>) {
              return NumberText(ValueAs<T>(o));
            } else {
              return {};
            }
          },
          [] { return std::string(); });
  }
}

}  // namespace Pexa::QuolvanCore
