// Making a new SQLite ledger file for the hosts and the tests: built under a temporary name
// beside the target in one transaction, then renamed into place.
#include "schema/ledger_file.h"

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "db/sqlite/ledger_format.h"
#include "db/sqlite/tsql_engine.h"
#include "foundation/com_error.h"
#include "foundation/error_numbers.h"
#include "schema/demo_ledger.h"
#include "schema/installation_rows.h"
#include "schema/ledger_schema.h"

namespace davuz::schema {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSource = "davuzEvoro.CreateLedgerDatabase";

struct HandleCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, HandleCloser>;

// A database file and the journal files SQLite may keep beside it.
void RemoveWithCompanions(const fs::path& path) {
  std::error_code ignored;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(path.string() + suffix, ignored);
}

// Removes the half-built file (and its journals) unless the build completed.
class TemporaryFile {
 public:
  explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!kept_) RemoveWithCompanions(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const fs::path& path() const { return path_; }
  void Keep() { kept_ = true; }

 private:
  fs::path path_;
  bool kept_ = false;
};

// ".<name>.init-<tag>" in the target's directory, so that the rename stays on one file system.
fs::path TemporarySibling(const fs::path& target) {
  static std::atomic<unsigned> sequence{0};
  std::random_device random;
  const std::string tag = std::to_string(random() % 1000000) + "-" + std::to_string(sequence++);
  return target.parent_path() / ("." + target.filename().string() + ".init-" + tag);
}

void Exec(sqlite3* db, const std::string& statement) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return;
  std::string text = message != nullptr ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  throw ComError(err::kDbCommandError, kSource,
                 "creating the ledger failed: " + text + " in: " + statement.substr(0, 160));
}

void ExecAll(sqlite3* db, const std::vector<std::string>& statements) {
  for (const std::string& statement : statements) Exec(db, statement);
}

// The table an "INSERT INTO t (...)" writes, when t has an identity column the row names.
std::string IdentityTarget(const std::string& statement) {
  constexpr std::string_view kInsert = "INSERT INTO ";
  if (statement.compare(0, kInsert.size(), kInsert) != 0) return "";
  const size_t end = statement.find_first_of(" (", kInsert.size());
  const std::string name = statement.substr(kInsert.size(), end - kInsert.size());
  const TableDef* table = FindTable(name);
  if (table == nullptr) return "";
  for (const ColumnDef& column : table->columns) {
    if (column.identity) return name;
  }
  return "";
}

void ExecAllTsql(db::sqlite::TsqlEngine& engine, const std::vector<std::string>& statements) {
  for (const std::string& statement : statements) {
    try {
      // The rows carry their keys, as a ledger restored from elsewhere does.
      const std::string identity = IdentityTarget(statement);
      if (identity.empty()) engine.Execute(statement, {});
      else engine.Execute("SET IDENTITY_INSERT " + identity + " ON " + statement + " SET IDENTITY_INSERT " + identity + " OFF", {});
    } catch (const std::exception& failure) {
      throw ComError(err::kDbCommandError, kSource,
                     std::string("creating the ledger failed: ") + failure.what() + " in: " + statement.substr(0, 160));
    }
  }
}

// Opens the new file, runs every statement in one commit and switches the file to WAL; the
// handle is closed on return, which checkpoints and removes the WAL file.
void Build(const fs::path& file, const LedgerFileOptions& options) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Handle db(raw);
  if (rc != SQLITE_OK) {
    throw ComError(err::kDbConnectFailed, kSource,
                   "cannot create " + file.string() + ": " + (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc)));
  }
  // The engine registers the TSQLCI collation and the T-SQL functions that the schema's column
  // declarations and views name.
  db::sqlite::TsqlEngine engine(db.get());
  Exec(db.get(), "BEGIN");
  ExecAll(db.get(), SqliteDdl());
  // The rows are T-SQL, as a SQL Server ledger receives them: the engine writes their amounts
  // in its own representation of money.
  ExecAllTsql(engine, InstallationRows());
  if (options.demo) ExecAllTsql(engine, DemoLedgerRows());
  Exec(db.get(), "PRAGMA user_version=" + std::to_string(db::sqlite::kLedgerFormat));
  Exec(db.get(), "COMMIT");
  Exec(db.get(), "PRAGMA journal_mode=WAL");
}

}  // namespace

void CreateLedgerDatabase(const std::string& path, const LedgerFileOptions& options) {
  if (path.empty()) throw ComError(err::kInvalidArg, kSource, "no ledger database file named");
  std::error_code error;
  const fs::path target = fs::absolute(fs::path(path), error).lexically_normal();
  if (error) throw ComError(err::kInvalidArg, kSource, "cannot resolve the path " + path + ": " + error.message());
  const fs::path directory = target.parent_path();
  if (!fs::is_directory(directory, error)) {
    throw ComError(err::kInvalidArg, kSource, "the directory " + directory.string() + " does not exist");
  }
  if (fs::is_directory(target, error)) throw ComError(err::kInvalidArg, kSource, path + " is a directory");
  if (fs::exists(target, error) && !options.force) {
    throw ComError(err::kObjectExists, kSource, path + " exists; an existing ledger is not replaced");
  }

  TemporaryFile temporary(TemporarySibling(target));
  try {
    Build(temporary.path(), options);
  } catch (const ComError&) {
    throw;
  } catch (const std::exception& failure) {
    throw ComError(err::kDbCommandError, kSource, std::string("creating the ledger failed: ") + failure.what());
  }
  // The old file's journals belong to the old database: they must not be replayed on the new one.
  if (fs::exists(target, error)) RemoveWithCompanions(target);
  fs::rename(temporary.path(), target, error);
  if (error) {
    throw ComError(err::kDbConnectFailed, kSource, "cannot move the new ledger to " + path + ": " + error.message());
  }
  temporary.Keep();
}

}  // namespace davuz::schema
