// The command line's ledger files: the checks that give its users their messages, then the
// library's one way of making a ledger (schema, installation rows and, on request, the demo).
#include "apps/davuz/ledger_file.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/com_error.h"
#include "host/usage_error.h"
#include "schema/demo_ledger.h"
#include "schema/installation_rows.h"
#include "schema/ledger_file.h"
#include "schema/ledger_schema.h"

namespace davuz::cli {

namespace fs = std::filesystem;
using host::UsageError;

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
  if (file.gcount() != sizeof(header) || std::memcmp(header, kHeader, sizeof(kHeader)) != 0) {
    throw UsageError(path + " is not a ledger database file");
  }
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
  try {
    schema::CreateLedgerDatabase(target.string(), {.demo = options.demo, .force = options.force});
  } catch (const ComError& failure) {
    throw UsageError(failure.description());
  }
  std::size_t statements = schema::SqliteDdl().size() + schema::InstallationRows().size();
  if (options.demo) statements += schema::DemoLedgerRows().size();
  return static_cast<int>(statements);
}

}  // namespace davuz::cli
