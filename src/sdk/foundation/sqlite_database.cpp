/*
 * Wraps one SQLite connection with cached statements, nested batches and a commit handler. Run
 * takes a statement from the cache, binds the parameters, opens the batch's transaction if this is
 * its first write, and steps through the rows. EndBatch commits when the outermost batch ends.
 * Failures become IoError, except in the destructor and in the commit handler, where nothing may
 * be thrown.
 */
#include "sdk/foundation/sqlite_database.h"

#include <utility>

#include <sqlite3.h>

#include "base/error.h"
#include "base/raii.h"
#include "engine/console.h"

namespace Pexa::PexaSpace {
namespace {

// Another connection to the file may hold it for a moment: another process, or a tool.
constexpr int kBusyMilliseconds = 5000;

sqlite3* Open(const fs::path& file) {
  sqlite3* connection = nullptr;
  const int code = sqlite3_open_v2(file.c_str(), &connection,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails. It holds the message, so the
    // text is copied before the connection is closed.
    const std::string reason = connection ? sqlite3_errmsg(connection) : sqlite3_errstr(code);
    sqlite3_close(connection);
    throw IoError("cannot open {}: {}", file.string(), reason);
  }
  return connection;
}

}  // namespace

std::optional<std::string> SqlRow::Text(int column) const {
  const auto* text = sqlite3_column_text(statement_, column);
  if (!text) return std::nullopt;
  // The length is taken from SQLite, so a text with a zero byte inside stays whole. The copy is
  // needed because the next step invalidates the pointer.
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

int64_t SqlRow::Integer(int column) const { return sqlite3_column_int64(statement_, column); }

SqliteDatabase::SqliteDatabase(const fs::path& file)
    : file_(file), connection_(Open(file), sqlite3_close) {
  // Set before the first statement, so that the switch to the log already waits for other users of
  // the file.
  sqlite3_busy_timeout(connection_.get(), kBusyMilliseconds);
  sqlite3_extended_result_codes(connection_.get(), 1);
  Execute("PRAGMA journal_mode=WAL");
  // With the log, a crash loses nothing and a power cut at most the last commits.
  Execute("PRAGMA synchronous=NORMAL");
}

SqliteDatabase::~SqliteDatabase() {
  // Autocommit is off while a transaction is open. The commit may still call the commit handler,
  // so what that uses must outlive this object.
  if (batch_depth_ > 0 && !sqlite3_get_autocommit(connection_.get())) {
    sqlite3_exec(connection_.get(), "COMMIT", nullptr, nullptr, nullptr);
  }
  // Statements must go before the connection can close.
  statements_.clear();
}

void SqliteDatabase::Run(std::string_view sql, std::initializer_list<SqlValue> parameters,
                         const RowHandler& row) {
  sqlite3_stmt* statement = Prepared(sql);
  // The statement is shared through the cache and must be reset even when binding or the row
  // handler throws. For the same reason a row handler must not run the same SQL again.
  const ScopeExit reset([statement] {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  });
  int index = 0;
  for (const SqlValue& parameter : parameters) {
    ++index;
    const int code = std::visit(
        [&]<class T>(const T& value) {
          if constexpr (std::is_same_v<T, std::nullptr_t>) {
            return sqlite3_bind_null(statement, index);
          } else if constexpr (std::is_same_v<T, int64_t>) {
            return sqlite3_bind_int64(statement, index, value);
          } else {
            return sqlite3_bind_text64(statement, index, value.data(), value.size(),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
          }
        },
        parameter);
    if (code != SQLITE_OK) Fail("bind a parameter of");
  }
  if (!sqlite3_stmt_readonly(statement)) ConsultFileFaultHook(FileStep::Write, file_);
  // Comes after the fault hook, so an error from there opens no transaction.
  JoinBatch(statement);
  for (;;) {
    const int code = sqlite3_step(statement);
    if (code == SQLITE_DONE) return;
    if (code != SQLITE_ROW) Fail("run");
    if (row) row(SqlRow(statement));
  }
}

void SqliteDatabase::Execute(const std::string& sql) {
  if (sqlite3_exec(connection_.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    Fail("run");
  }
}

bool SqliteDatabase::HasColumn(std::string_view table, std::string_view column) {
  bool found = false;
  Run("SELECT 1 FROM pragma_table_info(?) WHERE name = ?", {table, column},
      [&](const SqlRow&) { found = true; });
  return found;
}

void SqliteDatabase::EndBatch() {
  if (batch_depth_ == 0 || --batch_depth_ > 0) return;
  // The transaction begins with the first write, so a batch that wrote nothing has none to commit.
  if (sqlite3_get_autocommit(connection_.get())) return;
  std::string reason;
  try {
    ConsultFileFaultHook(FileStep::Sync, file_);
    if (sqlite3_exec(connection_.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return;
    reason = sqlite3_errmsg(connection_.get());
  } catch (const IoError& error) {
    reason = error.what();
  }
  // A failed COMMIT can leave the transaction open, and later writes would join it. The reason is
  // read before this call replaces it.
  sqlite3_exec(connection_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  throw IoError("cannot commit the records: {}", reason);
}

void SqliteDatabase::OnCommit(CommitHandler committed) {
  committed_ = std::move(committed);
  // A log hook replaces SQLite's automatic checkpoint.
  sqlite3_wal_hook(
      connection_.get(),
      [](void* database, sqlite3*, const char*, int log_pages) {
        // An exception must not pass through SQLite's C code.
        Engine::LogErrors([&] { static_cast<SqliteDatabase*>(database)->committed_(log_pages); });
        return SQLITE_OK;
      },
      this);
}

std::optional<int> SqliteDatabase::Checkpoint() {
  int log_pages = 0;
  // Passive mode copies what it can without waiting for readers or writers. The number returned is
  // the log's size in pages, not the pages copied.
  const int code = sqlite3_wal_checkpoint_v2(connection_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                             &log_pages, nullptr);
  if (code == SQLITE_BUSY) return std::nullopt;
  if (code != SQLITE_OK) {
    throw IoError("cannot checkpoint {}: {}", file_.string(), sqlite3_errmsg(connection_.get()));
  }
  return log_pages;
}

sqlite3_stmt* SqliteDatabase::Prepared(std::string_view sql) {
  if (const auto found = statements_.find(sql); found != statements_.end()) {
    return found->second.get();
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(connection_.get(), sql.data(), static_cast<int>(sql.size()),
                         SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    Fail("prepare");
  }
  // The cache keeps its own copy of the SQL and grows with each different text, so values belong
  // in parameters.
  statements_.emplace(std::string(sql), StatementHandle(statement, [](sqlite3_stmt* handle) {
                        sqlite3_finalize(handle);
                      }));
  return statement;
}

void SqliteDatabase::JoinBatch(sqlite3_stmt* statement) {
  if (batch_depth_ == 0 || sqlite3_stmt_readonly(statement) ||
      !sqlite3_get_autocommit(connection_.get())) {
    return;
  }
  // IMMEDIATE takes the write lock at once, with the busy timeout applied, before the batch has
  // written anything.
  Execute("BEGIN IMMEDIATE");
}

// Reads the connection's latest error, so call it before any other SQLite call.
void SqliteDatabase::Fail(std::string_view action) const {
  throw IoError("cannot {} the statement: {}", action, sqlite3_errmsg(connection_.get()));
}

}  // namespace Pexa::PexaSpace
