// The binary form of a table: import, which reads the header and the row framing and keeps the
// bytes once, and the building of a row from its value block on first lookup.
#include "base/error.h"
#include "base/text.h"
#include "config/config_manager.h"
#include "config/config_utils.h"
#include "core/bytes_utils.h"

namespace Pexa::QuolvanCore {
namespace {

// Reads the table's framing. Every read checks that its bytes are there.
class TableReader {
 public:
  // Holds only a view: the bytes must outlive the reader and stay where they are.
  explicit TableReader(ByteView bytes) : bytes_(bytes) {}

  size_t Offset() const { return offset_; }
  size_t Left() const { return bytes_.size() - offset_; }

  // Compares with what is left instead of adding to offset_, so a huge count cannot wrap past the
  // check. With 10 bytes, 8 of them read, Int needs 4 and the error says 2 bytes too early, at
  // byte 8.
  void Need(size_t count) const {
    if (count > Left()) {
      throw RangeError("the table ends {} bytes too early, at byte {}", count - Left(), offset_);
    }
  }
  void Skip(size_t count) {
    Need(count);
    offset_ += count;
  }
  int32_t Int() {
    Need(4);
    const int32_t value = BytesUtils::ReadInt(bytes_, static_cast<int32_t>(offset_));
    offset_ += 4;
    return value;
  }
  int64_t Long() {
    Need(8);
    const int64_t value = BytesUtils::ReadLong(bytes_, static_cast<int32_t>(offset_));
    offset_ += 8;
    return value;
  }
  // offset_ moves by the raw count, whatever length the converted text has.
  std::string Text(size_t count) {
    Need(count);
    std::string text = ToValidUtf8(AsText(bytes_.subspan(offset_, count)));
    offset_ += count;
    return text;
  }
  // A length code and that many bytes less one of text; code 0 is no text.
  std::optional<std::string> Name() {
    // The first byte tells the width of the code: from 0x80 one byte, from 0x40 two, from 0x20
    // four; anything lower is refused. Taking the marker off leaves the code: 0x85 gives 5, so 4
    // bytes of text follow.
    Need(1);
    const uint8_t first = bytes_[offset_];
    int64_t code = 0;
    if (first >= 0x80) {
      code = first - 0x80;
      offset_ += 1;
    } else if (first >= 0x40) {
      Need(2);
      code = BytesUtils::ReadUnsignedShort(bytes_, static_cast<int32_t>(offset_)) - 0x4000;
      offset_ += 2;
    } else if (first >= 0x20) {
      Need(4);
      code = int64_t{BytesUtils::ReadUint(bytes_, static_cast<int32_t>(offset_))} - 0x20000000;
      Skip(4);
    } else {
      throw FormatError("QuolvanCore.ConfigManager readLength, invalid number:{}", first);
    }
    // Code 0 is a missing name and code 1 an empty one. A column without a name passes the import,
    // but building a row from it throws.
    if (code == 0) return std::nullopt;
    if (code - 1 > ConfigManager::maxDataLength) {
      throw FormatError("QuolvanCore.ConfigManager readUTF, data overflow:{}", code - 1);
    }
    return Text(static_cast<size_t>(code - 1));
  }

 private:
  ByteView bytes_;
  size_t offset_ = 0;
};

// Refuses a negative number before the cast, which would turn it into a huge size.
size_t Count(int32_t value, std::string_view what) {
  if (value < 0) throw FormatError("the table has {} {}", value, what);
  return static_cast<size_t>(value);
}

}  // namespace

// Copies the block, so each build reads from the start and leaves the shared bytes as they are for
// a build with another key. The range needs no check here, since the import has skipped over it.
ByteBuffer ConfigManager::BinaryLineInfo::LineData() const {
  const auto block = ByteView(source->data).subspan(offset, size);
  return ByteBuffer(Bytes(block.begin(), block.end()));
}

// Without a derivedType the first table of a type stays and later ones are ignored; with one, the
// new rows join those already there. A std::exception from reading or merging ends in the log and
// does not reach the caller.
void ConfigManager::ImportBinaryInfo(const Type& type, ByteView readBytes, const Type* derivedType,
                                     const ConfigDataCallBack& /*callBack*/) {
  const std::scoped_lock lock(lock_);
  // Such a type picks a class for each row, so one class for the whole import does not apply. A
  // second import of it is therefore ignored too.
  if (type.marks.Find<SubClassAttribute>()) derivedType = nullptr;
  // Made even if the import then fails, because BinaryInfoChangeToDic throws for a type without
  // this entry.
  m_configDataDic.try_emplace(&type);
  const auto existing = m_byteDataDic.find(&type);
  if (!derivedType && existing != m_byteDataDic.end()) return;
  try {
    BinaryTable read = ReadBinaryTable(type, readBytes, derivedType);
    if (existing == m_byteDataDic.end()) {
      m_byteDataDic.emplace(&type, std::move(read));
      return;
    }
    BinaryTable& table = existing->second;
    // All ids are checked before the first row moves, so a clash leaves the table unchanged: if it
    // holds 1 and 2, a read of 3 and 2 adds nothing.
    for (const int64_t id : read.order) {
      if (table.rows.contains(id)) throw FormatError("the id {} is in the table already", id);
    }
    for (const int64_t id : read.order) {
      table.rows.emplace(id, std::move(read.rows.at(id)));
      table.order.push_back(id);
    }
  } catch (const std::exception& error) {
    Log::Error("导入字节配置表出错", "类型", type.name, error.what());
  }
}

// Expects the row count, the column count and the column names, then for each row a size, an id, a
// sub-class text if the type has a picker, and the value block. The values are not parsed here, so
// a bad one shows only when its row is built.
ConfigManager::BinaryTable ConfigManager::ReadBinaryTable(const Type& type, ByteView bytes,
                                                          const Type* derivedType) {
  const GetSubClassName picker = SubClassPicker(type);
  // The caller's bytes are copied once; every row keeps an offset into this copy and a share in
  // owning it.
  auto source = std::make_shared<BinarySource>();
  source->data.assign(bytes.begin(), bytes.end());
  TableReader reader(source->data);
  const size_t rows = Count(reader.Int(), "rows");
  const size_t columns = Count(reader.Int(), "columns");
  reader.Need(columns);  // a name takes one byte at least
  source->names.reserve(columns);
  for (size_t column = 0; column < columns; ++column) source->names.push_back(reader.Name());
  // Filed under the derived class if there is one. This comes before the rows are read, so the
  // names stay recorded when a row turns out bad.
  std::vector<std::string>& recorded = m_dicFileFieldInfo[derivedType ? derivedType : &type];
  recorded.clear();
  for (const std::optional<std::string>& name : source->names)
    recorded.push_back(name.value_or(""));

  // 4 + 8 + 1 makes 13, and the length of the sub-class text adds 4. Checking first keeps a false
  // row count from reserving memory that the data could never fill.
  reader.Need(rows * (picker ? 17 : 13));  // each row takes a size, an id and a byte at least
  BinaryTable table;
  table.rows.reserve(rows);
  for (size_t row = 0; row < rows; ++row) {
    const int32_t size = reader.Int();
    const int64_t id = reader.Long();
    if (size < 1) throw FormatError("the row {} has a value block of {} bytes", id, size);
    const Type* row_class = derivedType;
    if (picker) {
      const int32_t length = reader.Int();
      const std::string text = length >= 1 ? reader.Text(static_cast<size_t>(length)) : "";
      // From here null means that the row is built as the table's own type: the picker gave no
      // name, the class was not found, or it does not derive from the type.
      row_class = nullptr;
      if (const std::optional<std::string> name = picker(text)) {
        row_class = FindClassIn(type.module, *name);
        if (row_class && !row_class->IsA(type)) {
          Debug("配置表", type.name, "导入配置数据id错误（第", row + 1,
                "行 , 第1列） ： 子类型信息错误");
          row_class = nullptr;
        }
      }
    }
    const size_t offset = reader.Offset();
    reader.Skip(static_cast<size_t>(size));
    if (table.rows.contains(id)) throw FormatError("the id {} stands twice in the table", id);
    table.rows.emplace(id, BinaryLineInfo{offset, static_cast<size_t>(size), row_class, source});
    table.order.push_back(id);
  }
  return table;
}

// Does nothing when the row is already built for this key, or when there is no binary table or no
// such id in it.
void ConfigManager::BinaryInfoChangeToDic(const Type& t, int64_t id, const VaryingKey& ex) {
  const std::scoped_lock lock(lock_);
  const VaryingKey& key = Key(ex);
  if (!m_configDataDic.contains(&t)) throw ArgumentError("there is no table of {}", t.full_name);
  if (FindBuilt(t, id, key)) return;
  const auto table = m_byteDataDic.find(&t);
  if (table == m_byteDataDic.end()) return;
  const auto raw = table->second.rows.find(id);
  if (raw == table->second.rows.end()) return;
  const BinaryLineInfo& line = raw->second;
  const Type& cls = line.derivedType ? *line.derivedType : t;
  m_configDataDic.at(&t).try_emplace(id);
  const std::shared_ptr<Config> row = NewRow(cls);
  if (!row) {
    Log::Error("解析byte配置类型: ", t.name, " ID: ", id, " 发生错误.");
    return;
  }
  if (auto* keyed = dynamic_cast<IVaryingExtensionRef*>(row.get())) keyed->SetVaryingExtension(key);
  const BuildGuard guard(*this, t, id, key);
  ByteBuffer buffer = line.LineData();
  // The block does not name its values, so they must be read in column order. An unknown column
  // has to throw: without its type there is no telling where the next value starts.
  for (const std::optional<std::string>& name : line.source->names) {
    const Field* field = name ? cls.FindField(*name) : nullptr;
    if (!field) throw ArgumentError("{} has no field {}", cls.full_name, name.value_or("(null)"));
    std::any value = ConfigUtils::ReadSimpleBuffer(*row, field->type(), buffer,
                                                   IsConfigAsset(*field), key, this);
    // An empty result leaves the field as the new row had it.
    if (value.has_value()) field->set(*row, std::move(value));
  }
  // Runs once every column is set and before the row is kept, so a row whose init throws does not
  // get to KeepBuilt.
  row->init();
  KeepBuilt(t, id, key, row);
}

void ConfigManager::ConvertInfoByteToDic(const Type& t, int64_t id, const VaryingKey& ex) {
  // BinaryInfoChangeToDic takes lock_ again on the same thread, so it must stay a recursive mutex.
  const std::scoped_lock lock(lock_);
  BinaryInfoChangeToDic(t, id, Key(ex));
  StrInfoChangeToDic(t, id, Key(ex));
}

}  // namespace Pexa::QuolvanCore
