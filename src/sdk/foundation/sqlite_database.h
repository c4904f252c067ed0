// A connection to one SQLite file, with its statements prepared once and kept. Every failure
// throws IoError with SQLite's own text. One thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/files.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Pexa::PexaSpace {

// A value bound to a statement's parameter: SQL NULL, an integer or a text.
using SqlValue = std::variant<std::nullptr_t, int64_t, std::string_view>;

// One row of a result, valid while the row callback runs.
class SqlRow {
 public:
  explicit SqlRow(sqlite3_stmt* statement) : statement_(statement) {}

  // None for SQL NULL.
  std::optional<std::string> Text(int column) const;
  int64_t Integer(int column) const;

 private:
  sqlite3_stmt* statement_;
};

class SqliteDatabase {
 public:
  using RowHandler = std::function<void(const SqlRow&)>;
  // Told, after each commit, how many pages the write-ahead log holds.
  using CommitHandler = std::function<void(int log_pages)>;

  // Opens the file for reading and writing, creating it when it is missing, and switches it to
  // write-ahead logging, in which a commit costs no sync of its own.
  explicit SqliteDatabase(const fs::path& file);
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;
  ~SqliteDatabase();

  // Runs one statement with its parameters bound in order and hands each row of its result to
  // `row`. A statement that writes while a batch is open joins the batch's transaction. Each one
  // that writes, and each commit of a batch, consults the file fault hook of base/files.h.
  void Run(std::string_view sql, std::initializer_list<SqlValue> parameters = {},
           const RowHandler& row = {});

  // Runs statements that take no parameters, such as a schema change.
  void Execute(const std::string& sql);

  // Whether a table has this column.
  bool HasColumn(std::string_view table, std::string_view column);

  // Writes from now until the matching EndBatch share one transaction, so that many small records
  // cost one commit. Batches nest; the outermost one commits.
  void BeginBatch() { ++batch_depth_; }
  // Commits what the batch wrote. When the commit fails the batch's writes are rolled back and
  // IoError is thrown.
  void EndBatch();

  // Takes the log's checkpoints out of this connection's commits: SQLite no longer copies the log
  // back into the file by itself, whose syncs would stall the committing thread; `committed` is
  // called on that thread after each commit and decides when another connection checkpoints.
  void OnCommit(CommitHandler committed);

  // Copies into the file what the log holds and no reader still needs, waiting for no writer or
  // reader: the log is synced first and the file after, so a power cut in between loses nothing
  // that was synced. Returns the pages that the log holds, or none when another checkpoint was
  // under way.
  std::optional<int> Checkpoint();

 private:
  using StatementHandle = std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt*)>;

  sqlite3_stmt* Prepared(std::string_view sql);
  void JoinBatch(sqlite3_stmt* statement);
  [[noreturn]] void Fail(std::string_view action) const;

  fs::path file_;
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection_;
  std::map<std::string, StatementHandle, std::less<>> statements_;
  int batch_depth_ = 0;
  CommitHandler committed_;
};

}  // namespace Pexa::PexaSpace
