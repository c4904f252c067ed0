// The SDK's local records in one SQLite file, "pexaDB.db" in the folder "PexaGameDB" of the
// persistent data folder: small preferences by key, the files that the hot update installed, and
// the files that directory downloads fetched. Records outlive the process.
//
// Each store is made by its first Instance() and kept until the engine shuts down. Making one
// creates the folder, the file and the store's table when they are missing; a table made by an
// earlier version keeps its rows and gets the columns it lacks. When making fails the error
// reaches the caller and the next call tries again. The three stores share one connection. Every
// operation throws IoError when the database fails (an unreadable file, a full disk, a damaged
// database); values from outside are always bound as parameters, never spliced into SQL. The
// file's write-ahead log is copied back into it on a thread of the stores' own (see
// log_checkpointer.h), so that no commit of the main thread waits for the disk.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Pexa::PexaSpace {

class SqliteDatabase;

// A row of "PexaPrefsBean". The value is none for a row stored with SQL NULL.
struct PexaPrefsBean {
  PexaPrefsBean() = default;
  PexaPrefsBean(std::string key, std::optional<std::string> value)
      : key(std::move(key)), value(std::move(value)) {}

  // "[PexaPrefsBean: key=K,  value=V]"
  std::string ToString() const;

  std::string key;
  std::optional<std::string> value;
};

// A row of "PexaHotUpdateBean": a file that the hot update installed, by its name in the list.
struct PexaHotUpdateBean {
  PexaHotUpdateBean() = default;
  PexaHotUpdateBean(std::string name, std::string md5, int64_t size, std::string extra)
      : name(std::move(name)), md5(std::move(md5)), size(size), extra(std::move(extra)) {}

  // "[DBBean: Name=N,  Md5=M,Size=S,Extra=E]"
  std::string ToString() const;

  bool operator==(const PexaHotUpdateBean&) const = default;

  std::string name;
  std::string md5;
  int64_t size = 0;
  std::string extra;
};

// A row of "PexaGameDownloadBean": a file of the directory download named `inputDir`.
struct PexaGameDownloadBean {
  PexaGameDownloadBean() = default;
  PexaGameDownloadBean(std::string name, std::string md5, int64_t size, std::string inputDir,
                       std::string extra)
      : name(std::move(name)),
        md5(std::move(md5)),
        size(size),
        inputDir(std::move(inputDir)),
        extra(std::move(extra)) {}

  // "[DBBean: Name=N,  Md5=M,Size=S,InputDir=D,Extra=E]"
  std::string ToString() const;

  bool operator==(const PexaGameDownloadBean&) const = default;

  std::string name;
  std::string md5;
  int64_t size = 0;
  std::string inputDir;
  std::string extra;
};

// What the three stores share: the one connection to the file.
class PexaDBBase {
 public:
  static constexpr std::string_view _databaseName = "pexaDB.db";
  static constexpr std::string_view CACHE_DIR = "PexaGameDB";

  PexaDBBase(const PexaDBBase&) = delete;
  PexaDBBase& operator=(const PexaDBBase&) = delete;

  // The database folder, created when it is missing, with "/" at its end. Throws IoError.
  static std::string GetCacheDir();

 protected:
  // Opens the file unless another store has. Throws IoError.
  PexaDBBase();
  ~PexaDBBase() = default;

  SqliteDatabase& DBConnection;
};

// Small values by key. Numbers are stored as their text.
class PexaPrefs : public PexaDBBase {
 public:
  static PexaPrefs& Instance();

  // Replaces a row with the same key. A value of none stores SQL NULL.
  void Insert(std::string_view key, std::optional<std::string_view> value);
  void SetString(std::string_view key, std::optional<std::string_view> value) {
    Insert(key, value);
  }
  void SetInt(std::string_view key, int32_t value);
  // The shortest decimal text that reads back as the same float.
  void SetFloat(std::string_view key, float value);

  std::optional<PexaPrefsBean> Query(std::string_view key);
  // The stored value; `defaultValue` only when there is no row, and none for a stored NULL.
  std::optional<std::string> GetString(std::string_view key, std::string_view defaultValue);
  // `defaultValue` also when the stored text is not a number of the type.
  int32_t GetInt(std::string_view key, int32_t defaultValue);
  float GetFloat(std::string_view key, float defaultValue);
  bool HasKey(std::string_view key);
  void DeleteKey(std::string_view key);
  void DeleteAll();

 private:
  friend struct RecordStores;
  PexaPrefs();
};

// The files that the hot update installed, one row per name.
class PexaHotUpdateDBUtl : public PexaDBBase {
 public:
  static PexaHotUpdateDBUtl& Instance();

  // Replaces a row with the same name.
  void Insert(std::string_view name, std::string_view md5, int64_t size, std::string_view extra);
  std::optional<PexaHotUpdateBean> Query(std::string_view name);
  bool HasName(std::string_view name);
  std::map<std::string, PexaHotUpdateBean> QueryAll();
  std::set<std::string> QueryAllOnlyName();
  void Delete(std::string_view name);
  void DeleteAll();

 private:
  friend struct RecordStores;
  PexaHotUpdateDBUtl();
};

// The files of directory downloads, one row per name and directory (unique index
// "NameInputIndex").
class PexaGameDownloadDB : public PexaDBBase {
 public:
  static PexaGameDownloadDB& Instance();

  // Adds the row, or replaces the md5, size and extra of the row with the same name and directory.
  void Insert(std::string_view name, std::string_view md5, int64_t size, std::string_view inputDir,
              std::string_view extra);
  std::optional<PexaGameDownloadBean> Query(std::string_view name, std::string_view inputDir);
  bool Has(std::string_view name, std::string_view inputDir) {
    return Query(name, inputDir).has_value();
  }
  // Every row, oldest first.
  std::vector<PexaGameDownloadBean> QueryAll();
  void Delete(std::string_view name, std::string_view inputDir);
  void DeleteAllInDir(std::string_view inputDir);
  void DeleteAll();

 private:
  friend struct RecordStores;
  PexaGameDownloadDB();
};

// How many pages commits add to the log before it is copied into the file: 1,000 unless a test
// that must see copies under way asks for fewer. The next connection takes it up. Main thread.
void SetRecordCheckpointPages(int pages);

// While one exists, everything the stores write shares one transaction, committed when the
// outermost one ends: a poll that records many finished files pays for one commit, not one each.
// What a failed commit loses is written to the console. Main thread.
class RecordBatch {
 public:
  RecordBatch();
  RecordBatch(const RecordBatch&) = delete;
  RecordBatch& operator=(const RecordBatch&) = delete;
  ~RecordBatch();
};

}  // namespace Pexa::PexaSpace
