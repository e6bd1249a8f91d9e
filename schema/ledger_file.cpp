// Making a new SQLite ledger file for the hosts and the tests: built in memory, written to an
// unnamed file in the target's directory and only then given its name, so that a build killed
// half-way leaves nothing behind.
#include "schema/ledger_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "db/sqlite/ledger_format.h"
#include "db/sqlite/tsql_engine.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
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

std::string SiblingPrefix(const fs::path& target) { return "." + target.filename().string() + ".init-"; }

// ".<name>.init-<pid>-<tag>" in the target's directory, so that the rename stays on one file
// system; the process id tells a later build whether its maker still runs.
fs::path TemporarySibling(const fs::path& target) {
  static std::atomic<unsigned> sequence{0};
  std::random_device random;
  const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000) + "-" +
                          std::to_string(sequence++);
  return target.parent_path() / (SiblingPrefix(target) + tag);
}

// A build killed between naming its sibling and renaming it over the target leaves the sibling
// behind under its hidden name; the next build of the same target removes the siblings whose
// maker no longer runs (a live one may be another build at work).
void RemoveStaleSiblings(const fs::path& target) {
  const std::string prefix = SiblingPrefix(target);
  std::vector<fs::path> stale;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(target.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const size_t digits = rest.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos || digits > 9 || rest[digits] != '-') continue;
    const pid_t maker = static_cast<pid_t>(std::stol(rest.substr(0, digits)));
    if (maker == ::getpid() || ::kill(maker, 0) == 0 || errno != ESRCH) continue;
    stale.push_back(entry.path());
  }
  for (const fs::path& path : stale) RemoveWithCompanions(path);
}

// Renames the whole sibling over `target`; the old file's journals belong to the old database
// and must not be replayed on the new one.
void MoveInto(TemporaryFile& sibling, const fs::path& target) {
  std::error_code error;
  if (fs::exists(target, error)) {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(target.string() + suffix, error);
  }
  fs::rename(sibling.path(), target, error);
  if (error) {
    throw ComError(foundation::err::kDbConnectFailed, kSource,
                   "cannot move the new ledger to " + target.string() + ": " + error.message());
  }
  sibling.Keep();
}

void Exec(sqlite3* db, const std::string& statement) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return;
  std::string text = message != nullptr ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  throw ComError(foundation::err::kDbCommandError, kSource,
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
      throw ComError(foundation::err::kDbCommandError, kSource,
                     std::string("creating the ledger failed: ") + failure.what() + " in: " + statement.substr(0, 160));
    }
  }
}

struct SqliteFree {
  void operator()(unsigned char* bytes) const { sqlite3_free(bytes); }
};
using Image = std::unique_ptr<unsigned char, SqliteFree>;

// Builds the whole ledger in memory, every statement in one commit, and returns the bytes of
// its database file.
Image Build(const LedgerFileOptions& options, sqlite3_int64& size) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Handle db(raw);
  if (rc != SQLITE_OK) {
    throw ComError(foundation::err::kDbConnectFailed, kSource,
                   std::string("cannot build the ledger: ") + (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc)));
  }
  // The engine registers the TSQLCI collation and the T-SQL functions that the schema's column
  // declarations and views name.
  db::sqlite::TsqlEngine engine(db.get());
  engine.SetLedgerCollation(db::sqlite::kDefaultCollation);  // the ledger's text order, recorded in the file
  Exec(db.get(), "BEGIN");
  ExecAll(db.get(), SqliteDdl());
  // The rows are T-SQL, as a SQL Server ledger receives them: the engine writes their amounts
  // in its own representation of money.
  ExecAllTsql(engine, InstallationRows());
  if (options.demo) ExecAllTsql(engine, DemoLedgerRows());
  Exec(db.get(), "PRAGMA user_version=" + std::to_string(db::sqlite::kLedgerFormat));
  Exec(db.get(), "COMMIT");
  Image image(sqlite3_serialize(db.get(), "main", &size, 0));
  if (!image || size < 100)
    throw ComError(foundation::err::kDbCommandError, kSource, "creating the ledger failed: out of memory");
  // WAL mode lives in the file header (format write and read versions 2), so the file is a
  // WAL ledger from its first byte on disk without being opened again.
  image.get()[18] = 2;
  image.get()[19] = 2;
  return image;
}

// Closes a descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

void WriteAll(int fd, const unsigned char* bytes, sqlite3_int64 size, const std::string& what) {
  sqlite3_int64 done = 0;
  while (done < size) {
    const ssize_t written = ::write(fd, bytes + done, static_cast<size_t>(size - done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      throw ComError(foundation::err::kDbConnectFailed, kSource, "cannot write " + what + ": " + std::strerror(errno));
    }
    done += written;
  }
  if (::fsync(fd) != 0)
    throw ComError(foundation::err::kDbConnectFailed, kSource, "cannot write " + what + ": " + std::strerror(errno));
}

// Puts the bytes under `target`. An unnamed file of the directory gets its name only when it is
// whole: without --force directly (a file that appeared meanwhile is not replaced), with --force
// through a sibling name renamed over the old file at once. A file system without unnamed
// files gets the sibling for the time of the write.
void Place(const fs::path& target, const unsigned char* bytes, sqlite3_int64 size, bool force) {
  const fs::path directory = target.parent_path();
  const Descriptor unnamed(::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
  if (unnamed.get() >= 0) {
    WriteAll(unnamed.get(), bytes, size, target.string());
    const std::string self = "/proc/self/fd/" + std::to_string(unnamed.get());
    if (!force) {
      // Journals left by a ledger once deleted under this name must not be replayed on this one.
      std::error_code ignored;
      for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(target.string() + suffix, ignored);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
      if (errno == EEXIST)
        throw ComError(foundation::err::kObjectExists, kSource,
                       target.string() + " exists; an existing ledger is not replaced");
      throw ComError(foundation::err::kDbConnectFailed, kSource,
                     "cannot name the new ledger " + target.string() + ": " + std::strerror(errno));
    }
    TemporaryFile sibling(TemporarySibling(target));
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, sibling.path().c_str(), AT_SYMLINK_FOLLOW) != 0) {
      throw ComError(foundation::err::kDbConnectFailed, kSource,
                     "cannot name the new ledger " + target.string() + ": " + std::strerror(errno));
    }
    MoveInto(sibling, target);
    return;
  }
  TemporaryFile sibling(TemporarySibling(target));
  const Descriptor named(::open(sibling.path().c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644));
  if (named.get() < 0) {
    throw ComError(foundation::err::kDbConnectFailed, kSource,
                   "cannot create " + sibling.path().string() + ": " + std::strerror(errno));
  }
  WriteAll(named.get(), bytes, size, sibling.path().string());
  if (!force && fs::exists(target))
    throw ComError(foundation::err::kObjectExists, kSource,
                   target.string() + " exists; an existing ledger is not replaced");
  MoveInto(sibling, target);
}

}  // namespace

void CreateLedgerDatabase(const std::string& path, const LedgerFileOptions& options) {
  if (path.empty()) throw ComError(foundation::err::kInvalidArg, kSource, "no ledger database file named");
  std::error_code error;
  const fs::path target = fs::absolute(fs::path(path), error).lexically_normal();
  if (error)
    throw ComError(foundation::err::kInvalidArg, kSource, "cannot resolve the path " + path + ": " + error.message());
  const fs::path directory = target.parent_path();
  if (!fs::is_directory(directory, error)) {
    throw ComError(foundation::err::kInvalidArg, kSource, "the directory " + directory.string() + " does not exist");
  }
  if (fs::is_directory(target, error)) throw ComError(foundation::err::kInvalidArg, kSource, path + " is a directory");
  if (fs::exists(target, error) && !options.force) {
    throw ComError(foundation::err::kObjectExists, kSource, path + " exists; an existing ledger is not replaced");
  }

  RemoveStaleSiblings(target);
  try {
    sqlite3_int64 size = 0;
    const Image image = Build(options, size);
    Place(target, image.get(), size, options.force);
  } catch (const ComError&) {
    throw;
  } catch (const std::exception& failure) {
    throw ComError(foundation::err::kDbCommandError, kSource,
                   std::string("creating the ledger failed: ") + failure.what());
  }
}

}  // namespace davuz::schema
