/*
 * Keeps three tables of small records in one SQLite file and groups their writes into batches. The
 * first Instance() of a store goes through RecordStores::Make, whose new store opens the shared
 * connection in the base constructor and then brings its own table up to date. Later calls bind
 * their values to fixed SQL and turn result rows into beans in a callback. The batch depth is
 * counted apart from the connection, so a batch may begin before the file is open. Shutdown drops
 * the stores, then the connection, then the checkpointer.
 */
#include "sdk/foundation/record_store.h"

#include <memory>
#include <span>

#include <fmt/format.h>

#include "base/error.h"
#include "base/files.h"
#include "base/numbers.h"
#include "engine/console.h"
#include "engine/host.h"
#include "engine/run_state.h"
#include "engine/runtime.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/log_checkpointer.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/sqlite_database.h"

namespace Pexa::PexaSpace {

// The connection and the stores made on it, and the checkpoints of its log. They go at shutdown,
// since the next engine may have another data folder.
struct RecordStores {
  template <class Store>
  static Store& Make(std::unique_ptr<Store>& store, std::string_view made) {
    // A constructor that throws leaves the pointer empty, so the next call tries again, and the
    // line is logged only once the table is ready.
    if (!store) {
      // The stores' constructors are private and befriend this struct, so std::make_unique could
      // not call them.
      store.reset(new Store());
      Log::i(made);
    }
    return *store;
  }

  static void Close() {
    // The stores hold a reference to the database and so go before it. With the pointers empty, a
    // later Instance() builds them anew on a new connection.
    hot_update.reset();
    game_download.reset();
    prefs.reset();
    // The connection may still commit a batch as it closes, and tell the checkpoints of it.
    database.reset();
    checkpointer.reset();
  }

  static SqliteDatabase& Database() {
    if (!database) {
      const fs::path file = fs::path(PexaDBBase::GetCacheDir()) / PexaDBBase::_databaseName;
      // Stays in a local until the checkpointer exists and the handler is set, so a failure on the
      // way leaves `database` empty and the next call starts over.
      auto opened = std::make_unique<SqliteDatabase>(file);
      checkpointer = std::make_unique<LogCheckpointer>(file, checkpoint_pages);
      opened->OnCommit([](int log_pages) { checkpointer->Committed(log_pages); });
      database = std::move(opened);
      // Batches that began before the file was open are begun here, since each of their
      // destructors will call EndBatch: with two RecordBatch objects alive the loop runs twice.
      for (int i = 0; i < batch_depth; ++i) database->BeginBatch();
      Engine::AtShutdown([] { Close(); });
    }
    return *database;
  }

  static inline std::unique_ptr<LogCheckpointer> checkpointer;
  static inline std::unique_ptr<SqliteDatabase> database;
  static inline std::unique_ptr<PexaPrefs> prefs;
  static inline std::unique_ptr<PexaHotUpdateDBUtl> hot_update;
  static inline std::unique_ptr<PexaGameDownloadDB> game_download;
  // RecordBatch objects alive now, counted whether or not the file is open.
  static inline int batch_depth = 0;
  // As often as SQLite would checkpoint by itself.
  static inline int checkpoint_pages = 1000;
  static inline const Engine::RestoredAtEnd kept{batch_depth, checkpoint_pages};
};

namespace {

struct Column {
  std::string_view name;
  std::string_view type;
};

// Creates the table when it is missing, and adds the columns that an older one lacks.
void EnsureTable(SqliteDatabase& database, std::string_view table, std::span<const Column> columns,
                 std::string_view key) {
  // Identifiers cannot be bound as parameters, so the table and column names go into the SQL as
  // text and must be constants of the program. The list needs at least one column, as the last
  // separator is cut off below.
  std::string definition;
  for (const Column& column : columns) {
    definition += fmt::format("\"{}\" {}{}, ", column.name, column.type,
                              column.name == key ? " PRIMARY KEY" : "");
  }
  // Drops the last comma and space: the preference columns give "key" varchar PRIMARY KEY, "value"
  // varchar.
  definition.resize(definition.size() - 2);
  database.Execute(fmt::format("CREATE TABLE IF NOT EXISTS \"{}\" ({})", table, definition));
  // CREATE leaves an existing table as it is, so its columns are checked one by one. A column
  // added here gets no PRIMARY KEY, and the old rows hold NULL in it.
  for (const Column& column : columns) {
    if (!database.HasColumn(table, column.name)) {
      database.Execute(
          fmt::format("ALTER TABLE \"{}\" ADD COLUMN \"{}\" {}", table, column.name, column.type));
    }
  }
}

constexpr Column kPrefsColumns[] = {{"key", "varchar"}, {"value", "varchar"}};
constexpr Column kHotUpdateColumns[] = {
    {"name", "varchar"}, {"md5", "varchar"}, {"size", "bigint"}, {"extra", "varchar"}};
constexpr Column kGameDownloadColumns[] = {{"name", "varchar"},
                                           {"md5", "varchar"},
                                           {"size", "bigint"},
                                           {"inputDir", "varchar"},
                                           {"extra", "varchar"}};

// The indexes follow the column order of the SELECT statements, so a change to one needs the
// other. A NULL text becomes empty and a NULL size reads as 0.
PexaHotUpdateBean HotUpdateBeanOf(const SqlRow& row) {
  return {row.Text(0).value_or(""), row.Text(1).value_or(""), row.Integer(2),
          row.Text(3).value_or("")};
}

// Expects inputDir at index 3, where a hot-update row has its extra, and extra at 4.
PexaGameDownloadBean GameDownloadBeanOf(const SqlRow& row) {
  return {row.Text(0).value_or(""), row.Text(1).value_or(""), row.Integer(2),
          row.Text(3).value_or(""), row.Text(4).value_or("")};
}

// T comes from the type of the default, int32_t or float here. A NULL value and a text that does
// not parse both end in the default: "abc" read with the default 7 gives 7.
template <class T>
T ParsedOr(const std::optional<std::string>& text, T defaultValue) {
  return text ? TryParseNumber<T>(*text).value_or(defaultValue) : defaultValue;
}

}  // namespace

// A NULL value prints like an empty one.
std::string PexaPrefsBean::ToString() const {
  return fmt::format("[PexaPrefsBean: key={},  value={}]", key, value.value_or(""));
}

std::string PexaHotUpdateBean::ToString() const {
  return fmt::format("[DBBean: Name={},  Md5={},Size={},Extra={}]", name, md5, size, extra);
}

std::string PexaGameDownloadBean::ToString() const {
  return fmt::format("[DBBean: Name={},  Md5={},Size={},InputDir={},Extra={}]", name, md5, size,
                     inputDir, extra);
}

std::string PexaDBBase::GetCacheDir() {
  const std::string folder = PexaUtils::ToLocalPath(
      fmt::format("{}{}{}{}", Engine::GetHost().Info().persistent_data_folder.string(),
                  PexaUtils::GetPathChar(), CACHE_DIR, PexaUtils::GetPathChar()));
  CreateFolder(folder);
  return folder;
}

// The reference is bound before the body of a store's constructor runs, so EnsureTable finds an
// open connection there.
PexaDBBase::PexaDBBase() : DBConnection(RecordStores::Database()) {}

// Preferences.

PexaPrefs::PexaPrefs() { EnsureTable(DBConnection, "PexaPrefsBean", kPrefsColumns, "key"); }

PexaPrefs& PexaPrefs::Instance() {
  return RecordStores::Make(RecordStores::prefs, "PexaPrefs table success");
}

// Passing none keeps a row with NULL in it, so HasKey is still true for that key; DeleteKey
// removes the row itself.
void PexaPrefs::Insert(std::string_view key, std::optional<std::string_view> value) {
  DBConnection.Run(R"(INSERT OR REPLACE INTO "PexaPrefsBean" ("key", "value") VALUES (?, ?))",
                   {key, value ? SqlValue(*value) : SqlValue(nullptr)});
}

void PexaPrefs::SetInt(std::string_view key, int32_t value) { Insert(key, NumberText(value)); }

void PexaPrefs::SetFloat(std::string_view key, float value) { Insert(key, NumberText(value)); }

std::optional<PexaPrefsBean> PexaPrefs::Query(std::string_view key) {
  std::optional<PexaPrefsBean> found;
  // In SQL a NULL key never equals the parameter, so a row that arrives here has a key text to
  // dereference.
  DBConnection.Run(R"(SELECT "key", "value" FROM "PexaPrefsBean" WHERE "key" = ?)", {key},
                   [&](const SqlRow& row) { found.emplace(*row.Text(0), row.Text(1)); });
  return found;
}

std::optional<std::string> PexaPrefs::GetString(std::string_view key,
                                                std::string_view defaultValue) {
  std::optional<PexaPrefsBean> found = Query(key);
  if (!found) return std::string(defaultValue);
  // A row with NULL returns none and not the default. GetInt and GetFloat differ in this, as
  // ParsedOr gives them their default.
  return std::move(found->value);
}

int32_t PexaPrefs::GetInt(std::string_view key, int32_t defaultValue) {
  const std::optional<PexaPrefsBean> found = Query(key);
  return found ? ParsedOr(found->value, defaultValue) : defaultValue;
}

float PexaPrefs::GetFloat(std::string_view key, float defaultValue) {
  const std::optional<PexaPrefsBean> found = Query(key);
  return found ? ParsedOr(found->value, defaultValue) : defaultValue;
}

bool PexaPrefs::HasKey(std::string_view key) { return Query(key).has_value(); }

void PexaPrefs::DeleteKey(std::string_view key) {
  DBConnection.Run(R"(DELETE FROM "PexaPrefsBean" WHERE "key" = ?)", {key});
}

void PexaPrefs::DeleteAll() { DBConnection.Run(R"(DELETE FROM "PexaPrefsBean")"); }

// Hot-update records.

PexaHotUpdateDBUtl::PexaHotUpdateDBUtl() {
  EnsureTable(DBConnection, "PexaHotUpdateBean", kHotUpdateColumns, "name");
}

PexaHotUpdateDBUtl& PexaHotUpdateDBUtl::Instance() {
  return RecordStores::Make(RecordStores::hot_update, "PexaHotUpdate table success");
}

void PexaHotUpdateDBUtl::Insert(std::string_view name, std::string_view md5, int64_t size,
                                std::string_view extra) {
  // The replacement is triggered by the primary key "name": SQLite deletes the old row and writes
  // a new one.
  DBConnection.Run(
      R"(INSERT OR REPLACE INTO "PexaHotUpdateBean" ("name", "md5", "size", "extra")
         VALUES (?, ?, ?, ?))",
      {name, md5, size, extra});
}

std::optional<PexaHotUpdateBean> PexaHotUpdateDBUtl::Query(std::string_view name) {
  std::optional<PexaHotUpdateBean> found;
  DBConnection.Run(
      R"(SELECT "name", "md5", "size", "extra" FROM "PexaHotUpdateBean" WHERE "name" = ?)", {name},
      [&](const SqlRow& row) { found = HotUpdateBeanOf(row); });
  return found;
}

bool PexaHotUpdateDBUtl::HasName(std::string_view name) { return Query(name).has_value(); }

std::map<std::string, PexaHotUpdateBean> PexaHotUpdateDBUtl::QueryAll() {
  std::map<std::string, PexaHotUpdateBean> all;
  DBConnection.Run(R"(SELECT "name", "md5", "size", "extra" FROM "PexaHotUpdateBean")", {},
                   [&](const SqlRow& row) {
                     PexaHotUpdateBean bean = HotUpdateBeanOf(row);
                     // The name is taken by reference and copied into the map's key before the
                     // bean's own members are moved.
                     all.insert_or_assign(bean.name, std::move(bean));
                   });
  return all;
}

std::set<std::string> PexaHotUpdateDBUtl::QueryAllOnlyName() {
  std::set<std::string> names;
  DBConnection.Run(R"(SELECT "name" FROM "PexaHotUpdateBean")", {},
                   [&](const SqlRow& row) { names.insert(row.Text(0).value_or("")); });
  return names;
}

void PexaHotUpdateDBUtl::Delete(std::string_view name) {
  DBConnection.Run(R"(DELETE FROM "PexaHotUpdateBean" WHERE "name" = ?)", {name});
}

void PexaHotUpdateDBUtl::DeleteAll() { DBConnection.Run(R"(DELETE FROM "PexaHotUpdateBean")"); }

// Directory-download records.

PexaGameDownloadDB::PexaGameDownloadDB() {
  // The empty key matches no column, so the table has no primary key: one name may occur in
  // several directories, and the index below keeps each pair unique.
  EnsureTable(DBConnection, "PexaGameDownloadBean", kGameDownloadColumns, {});
  // Insert's ON CONFLICT clause names these two columns, and SQLite rejects such a clause without
  // a unique constraint or index on them.
  DBConnection.Execute(
      R"(CREATE UNIQUE INDEX IF NOT EXISTS "NameInputIndex"
         ON "PexaGameDownloadBean" ("name", "inputDir"))");
}

PexaGameDownloadDB& PexaGameDownloadDB::Instance() {
  return RecordStores::Make(RecordStores::game_download, "PexaGameDownloadDB table success");
}

void PexaGameDownloadDB::Insert(std::string_view name, std::string_view md5, int64_t size,
                                std::string_view inputDir, std::string_view extra) {
  // Updating in place keeps the rowid and with it the row's position in QueryAll, which INSERT OR
  // REPLACE would change. Inserting the name "a" twice for the directory "x" leaves one row;
  // inserting it for "y" adds a second.
  DBConnection.Run(
      R"(INSERT INTO "PexaGameDownloadBean" ("name", "md5", "size", "inputDir", "extra")
         VALUES (?, ?, ?, ?, ?)
         ON CONFLICT ("name", "inputDir")
         DO UPDATE SET "md5" = excluded."md5", "size" = excluded."size", "extra" = excluded."extra")",
      {name, md5, size, inputDir, extra});
}

std::optional<PexaGameDownloadBean> PexaGameDownloadDB::Query(std::string_view name,
                                                              std::string_view inputDir) {
  std::optional<PexaGameDownloadBean> found;
  // The unique index allows one row for a pair, so the callback runs at most once.
  DBConnection.Run(
      R"(SELECT "name", "md5", "size", "inputDir", "extra" FROM "PexaGameDownloadBean"
         WHERE "name" = ? AND "inputDir" = ? ORDER BY rowid)",
      {name, inputDir}, [&](const SqlRow& row) { found = GameDownloadBeanOf(row); });
  return found;
}

std::vector<PexaGameDownloadBean> PexaGameDownloadDB::QueryAll() {
  std::vector<PexaGameDownloadBean> all;
  DBConnection.Run(
      R"(SELECT "name", "md5", "size", "inputDir", "extra" FROM "PexaGameDownloadBean"
         ORDER BY rowid)",
      {}, [&](const SqlRow& row) { all.push_back(GameDownloadBeanOf(row)); });
  return all;
}

void PexaGameDownloadDB::Delete(std::string_view name, std::string_view inputDir) {
  DBConnection.Run(R"(DELETE FROM "PexaGameDownloadBean" WHERE "name" = ? AND "inputDir" = ?)",
                   {name, inputDir});
}

// Compares the whole text: clearing "maps" leaves the rows of "maps/old".
void PexaGameDownloadDB::DeleteAllInDir(std::string_view inputDir) {
  DBConnection.Run(R"(DELETE FROM "PexaGameDownloadBean" WHERE "inputDir" = ?)", {inputDir});
}

void PexaGameDownloadDB::DeleteAll() { DBConnection.Run(R"(DELETE FROM "PexaGameDownloadBean")"); }

void SetRecordCheckpointPages(int pages) { RecordStores::checkpoint_pages = pages; }

// Batches.

RecordBatch::RecordBatch() {
  // A batch does not open the file itself; Database() catches up on the depth when a store does.
  ++RecordStores::batch_depth;
  if (RecordStores::database) RecordStores::database->BeginBatch();
}

RecordBatch::~RecordBatch() {
  // Counted down before the check, so the depth stays right when shutdown closed the connection
  // during the batch. Closing has then already tried to commit what was open.
  --RecordStores::batch_depth;
  if (!RecordStores::database) return;
  // An exception must not leave a destructor, so a failed commit is logged here and the caller is
  // not told.
  Engine::LogErrors([] { RecordStores::database->EndBatch(); });
}

}  // namespace Pexa::PexaSpace
