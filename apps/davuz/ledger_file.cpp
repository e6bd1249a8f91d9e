// Makes a new ledger file: the schema's SQLite statements, the installation rows and, on
// request, the demo ledger, written to a file beside the target and moved into place at the end.
#include "apps/davuz/ledger_file.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "db/sqlite/tsql_engine.h"
#include "host/usage_error.h"
#include "schema/demo_ledger.h"
#include "schema/installation_rows.h"
#include "schema/ledger_schema.h"

namespace davuz::cli {

namespace fs = std::filesystem;
using host::UsageError;

namespace {

struct HandleCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// Removes the half-built file (and its journal) unless the build completed.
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

  // A database file and the journal files SQLite may keep beside it.
  static void RemoveWithCompanions(const fs::path& path) {
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(path.string() + suffix, ignored);
  }

 private:
  fs::path path_;
  bool kept_ = false;
};

void Exec(sqlite3* db, const std::string& statement) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string text = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    std::string shown = statement.substr(0, 120);
    throw std::runtime_error("creating the ledger failed: " + text + " in: " + shown);
  }
}

fs::path TemporarySibling(const fs::path& target) {
  std::random_device random;
  const auto tag = std::to_string(random() % 1000000);
  return target.parent_path() / ("." + target.filename().string() + ".init-" + tag);
}

}  // namespace

void RequireLedgerFile(const std::string& path) {
  std::error_code error;
  const auto status = fs::status(path, error);
  if (!fs::exists(status)) {
    throw UsageError("no ledger database " + path + " (create one with: davuz init " + path + ")");
  }
  if (!fs::is_regular_file(status)) throw UsageError(path + " is not a ledger database file");
}

int CreateLedgerFile(const std::string& path, const InitOptions& options) {
  if (path.empty()) throw UsageError("no database file named");
  const fs::path target = fs::absolute(fs::path(path)).lexically_normal();
  const fs::path directory = target.parent_path();
  std::error_code error;
  if (!fs::is_directory(directory, error)) {
    throw UsageError("the directory " + directory.string() + " does not exist; create it first");
  }
  if (fs::is_directory(target, error)) throw UsageError(path + " is a directory");
  if (fs::exists(target, error) && !options.force) {
    throw UsageError(path + " exists; it is not overwritten (use --force to replace it)");
  }

  TemporaryFile temporary(TemporarySibling(target));
  int statements = 0;
  {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(temporary.path().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, HandleCloser> db(raw);
    if (rc != SQLITE_OK) {
      throw UsageError("cannot create " + temporary.path().string() + ": " +
                       (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc)));
    }
    // The engine registers the TSQLCI collation and the T-SQL functions that the schema's
    // column declarations and views name.
    db::sqlite::TsqlEngine engine(db.get());
    Exec(db.get(), "BEGIN");
    for (const auto& statement : schema::SqliteDdl()) {
      Exec(db.get(), statement);
      ++statements;
    }
    for (const auto& statement : schema::InstallationRows()) {
      Exec(db.get(), statement);
      ++statements;
    }
    if (options.demo) {
      for (const auto& statement : schema::DemoLedgerRows()) {
        Exec(db.get(), statement);
        ++statements;
      }
    }
    Exec(db.get(), "COMMIT");
  }
  // The old file's journals belong to the old database: they must not be replayed on the new one.
  if (fs::exists(target, error)) TemporaryFile::RemoveWithCompanions(target);
  fs::rename(temporary.path(), target);
  temporary.Keep();
  return statements;
}

}  // namespace davuz::cli
