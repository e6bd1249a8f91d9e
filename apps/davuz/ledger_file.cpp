// The command line's ledger files: the checks that give its users their messages, then the
// library's one way of making a ledger (schema, installation rows and, on request, the demo).
#include "apps/davuz/ledger_file.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "db/driver/connection_string.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "host/property_string.h"
#include "host/usage_error.h"
#include "platform/transaction.h"
#include "schema/demo_ledger.h"
#include "schema/installation_rows.h"
#include "schema/ledger_file.h"
#include "schema/ledger_schema.h"

namespace davuz::cli {

namespace fs = std::filesystem;
using host::UsageError;

// Three checks in turn, each with its own message: the path exists, it is a regular file, and its
// first 16 bytes are SQLite's. The file is only read here, and the stream closes on return, before
// a caller opens the path as a database.
void RequireLedgerFile(const std::string& path) {
  std::error_code error;
  const auto status = fs::status(path, error);
  if (!fs::exists(status)) {
    throw UsageError("no ledger database " + path + " (create one with: davuz init " + path + ")");
  }
  if (!fs::is_regular_file(status)) throw UsageError(path + " is not a ledger database file");
  // Opening anything else as a database would turn an empty file into one (and a text file
  // into an error deep in the driver): only a SQLite file gets that far.
  static constexpr char kHeader[] = "SQLite format 3";  // 16 bytes with its NUL
  char header[sizeof(kHeader)] = {};
  std::ifstream file(path, std::ios::binary);
  file.read(header, sizeof(header));
  if (file.gcount() == 0) {
    throw UsageError(path + " is empty: no ledger database (create one with: davuz init --force " + path + ")");
  }
  // A file shorter than 16 bytes is refused by the count before its bytes matter. The comparison
  // takes in the closing NUL, so a text file that merely begins with the same 15 characters is
  // refused too.
  if (file.gcount() != sizeof(header) || std::memcmp(header, kHeader, sizeof(kHeader)) != 0) {
    throw UsageError(path + " is not a ledger database file");
  }
}

bool NamesConnection(const std::string& db) {
  // Plain names such as ledger.db stop here and never reach the parser. A file name with an equals
  // sign, say a=b.db, is parsed but has neither entry, so it still counts as a file.
  if (db.find('=') == std::string::npos) return false;
  try {
    const auto parsed = db::ConnectionString::Parse(db);
    return parsed.Has("Provider") || parsed.Has("ConnectString");
  } catch (const ComError&) {
    return false;
  }
}

std::string LedgerConnectStringOf(const std::string& db) {
  if (!NamesConnection(db)) {
    RequireLedgerFile(db);
    return host::SqliteConnectString(db);
  }
  const auto parsed = db::ConnectionString::Parse(db);
  // The inner string is handed on as it stands. Without that entry, db is itself the connection
  // string and goes back unchanged.
  if (auto inner = parsed.Get("ConnectString")) return *inner;
  return db;
}

namespace {

// The batches of the SQL Server script: the text between its GO lines.
std::vector<std::string> Batches(const std::string& script) {
  std::vector<std::string> batches;
  std::string current;
  size_t start = 0;
  // Goes line by line; a GO line, in either case and with blanks around it, closes the batch.
  // Lines starting with -- are dropped, so a batch of comments alone comes out empty. For example
  // "A", "GO", "-- x", "GO", "B" gives two batches, A and B.
  while (start < script.size()) {
    size_t end = script.find('\n', start);
    // A last line without a newline runs to the end of the script; start then lands past the size
    // and the loop ends.
    if (end == std::string::npos) end = script.size();
    const std::string_view line(script.data() + start, end - start);
    if (foundation::EqualsNoCase(foundation::TrimBlanks(line), "GO")) {
      // Blank lines add bare newlines to the batch, so trimming alone does not show that it is
      // empty; two GO lines in a row add nothing.
      if (foundation::TrimBlanks(current).find_first_not_of("\r\n") != std::string_view::npos)
        batches.push_back(current);
      current.clear();
    } else if (!foundation::TrimBlanks(line).starts_with("--")) {
      current.append(line);
      current += '\n';
    }
    start = end + 1;
  }
  if (foundation::TrimBlanks(current).find_first_not_of("\r\n") != std::string_view::npos) batches.push_back(current);
  return batches;
}

}  // namespace

int InstallOnSqlServer(const std::string& connection, bool demo) {
  if (!NamesConnection(connection)) {
    throw UsageError("--sqlserver takes a connection (Provider=SQLOLEDB;Data Source=...;Initial Catalog=...), "
                     "not a file name");
  }
  const std::string connect_string = LedgerConnectStringOf(connection);
  // Tested on the resolved string, because a property string keeps its provider inside the
  // ConnectString entry.
  if (foundation::EqualsNoCase(foundation::TrimBlanks(db::ConnectionString::Parse(connect_string).Provider()),
                               "SQLite")) {
    throw UsageError("--sqlserver names the embedded engine; davuz init <file> makes an embedded ledger");
  }
  // Declared before the connection, so it outlives it. Every throw below leaves before Commit, the
  // only place where the work is made permanent.
  platform::Transaction transaction;
  auto ledger = db::Connection::Create();
  ledger->Open(connect_string, &transaction);
  ledger->SetCommandTimeout(0);
  const auto existing = ledger->Execute(
      "select count(*) from INFORMATION_SCHEMA.TABLES where TABLE_NAME in ('t_RP_Contact', 't_rp_LockTable')");
  // One of the two tables is enough to refuse, so a partly installed ledger is not written over.
  if (existing->Value(0).ToLong() > 0) {
    throw UsageError("the database already holds the ledger's tables; davuz init --sqlserver installs only into an "
                     "empty database");
  }
  int statements = 0;
  for (const std::string& batch : Batches(schema::SqlServerDdl())) {
    ledger->Execute(batch);
    // A batch counts as one, however many statements its text holds.
    ++statements;
  }
  std::vector<std::string> rows = schema::InstallationRows();
  if (demo) {
    const std::vector<std::string> demo_rows = schema::DemoLedgerRows();
    rows.insert(rows.end(), demo_rows.begin(), demo_rows.end());
  }
  for (const std::string& row : rows) {
    ledger->Execute(row);
    ++statements;
  }
  ledger->Close();
  transaction.Commit();
  return statements;
}

int CreateLedgerFile(const std::string& path, const InitOptions& options) {
  if (path.empty()) throw UsageError("no database file named");
  // Made absolute first: a bare name such as ledger.db has an empty parent path, which would fail
  // the directory check below.
  const fs::path target = fs::absolute(fs::path(path)).lexically_normal();
  const fs::path directory = target.parent_path();
  std::error_code error;
  if (!fs::is_directory(directory, error)) {
    throw UsageError("the directory " + directory.string() + " does not exist; create it first");
  }
  // Comes before the check for an existing file, because a directory exists too: the user would be
  // told to use --force, and with it the path would pass.
  if (fs::is_directory(target, error)) throw UsageError(path + " is a directory");
  if (fs::exists(target, error) && !options.force) {
    throw UsageError(path + " exists; it is not overwritten (use --force to replace it)");
  }
  try {
    schema::CreateLedgerDatabase(target.string(), {.demo = options.demo, .force = options.force});
  } catch (const ComError& failure) {
    // Rethrown as a usage error, so a failed creation ends with exit code 2 and not the 1 that
    // Main gives a ComError.
    throw UsageError(failure.description());
  }
  std::size_t statements = schema::SqliteDdl().size() + schema::InstallationRows().size();
  if (options.demo) statements += schema::DemoLedgerRows().size();
  return static_cast<int>(statements);
}

}  // namespace davuz::cli
