// The shared fixture of the tests that need a ledger database: a fresh copy of the installed
// (or demo) ledger per test, the administrator's property string, small query helpers, table
// snapshots and a statement trace.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "component/register_components.h"
#include "db/connection.h"
#include "db/sqlite/tsql_engine.h"
#include "db/trace.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "schema/installation_rows.h"
#include "schema/ledger_file.h"
#include "schema/ledger_schema.h"

namespace davuz::test {

/// The administrator's UserName in the fixture's property strings (t_User.FName of the
/// installation rows).
inline constexpr const char* kAdministratorName = "administrator";

/// A directory of this process under the system's temp directory, removed at exit; it holds the
/// template ledger and every test's own directory.
class ProcessTempDir {
 public:
  static const std::filesystem::path& Path() {
    static ProcessTempDir dir;
    return dir.path_;
  }
  ~ProcessTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ProcessTempDir(const ProcessTempDir&) = delete;
  ProcessTempDir& operator=(const ProcessTempDir&) = delete;

 private:
  ProcessTempDir() : path_(std::filesystem::temp_directory_path() / ("davuz-test-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  std::filesystem::path path_;
};

/// What a test's ledger holds besides the schema.
enum class LedgerContent {
  kInstallation,  ///< the installation rows
  kDemo,          ///< the installation rows and the demo ledger (schema::DemoLedgerRows)
};

/// The ledger every test of `content` starts from, made once per process; each test copies it
/// instead of running the whole schema (and the demo's rows) again.
inline const std::filesystem::path& TemplateLedger(LedgerContent content = LedgerContent::kInstallation) {
  const auto make = [](const char* name, bool demo) {
    auto file = ProcessTempDir::Path() / name;
    schema::CreateLedgerDatabase(file.string(), {.demo = demo});
    return file;
  };
  if (content == LedgerContent::kDemo) {
    static const std::filesystem::path demo = make("template-demo-ledger.db", true);
    return demo;
  }
  static const std::filesystem::path installation = make("template-ledger.db", false);
  return installation;
}

/// The connection string of the ledger file `path`: the embedded engine; in the odbc_* runs
/// (DAVUZ_TEST_ODBC_EXTENSION names the SQLite handle extension) the SQLite ODBC driver through
/// unixODBC, with the dialect layer in front of it.
inline std::string LedgerConnectString(const std::string& path) {
  const char* extension = std::getenv("DAVUZ_TEST_ODBC_EXTENSION");
  if (extension != nullptr && *extension != '\0') {
    return "Provider=MSDASQL;Driver=SQLite3;Test Dialect=SQLite;Timeout=10000;LoadExt=" + std::string(extension) +
           ";Database=" + path;
  }
  return "Provider=SQLite;Data Source=" + path;
}

/// The rows of every ledger table, each row as text, sorted, keyed by table.
using Snapshot = std::map<std::string, std::vector<std::string>>;

/// Each test gets its own directory (`dir_`) with its own ledger file (`path_`), and the
/// administrator's property string `sdsn_`. The public classes and the default outside
/// components are registered. Fixtures that add rows or registrations call LedgerTest::SetUp()
/// first; a fixture that needs the demo ledger passes LedgerContent::kDemo to the constructor.
class LedgerTest : public ::testing::Test {
 protected:
  explicit LedgerTest(LedgerContent content = LedgerContent::kInstallation) : content_(content) {}

  void SetUp() override {
    component::RegisterComponents();
    static std::atomic<int> tests{0};
    const int number = tests++;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    for (char& c : name) {
      if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '.') c = '_';
    }
    dir_ = ProcessTempDir::Path() / (std::to_string(number) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "ledger.db").string();
    std::filesystem::copy_file(TemplateLedger(content_), path_);
    // The capability and type caches live for the process, keyed by DBMS name and version: a
    // version of its own keeps each test's caches apart.
    dbms_version_ = "3.40." + std::to_string(number);
    properties_ = {
        {"ConnectString", "{" + ConnectString() + "}"},
        {"UserName", kAdministratorName},
        {"UserID", std::to_string(schema::AdministratorUserId)},
        {"LANGUAGE", "chs"},
        {"DBMS Name", "SQLite"},
        {"DBMS Version", dbms_version_},
    };
    sdsn_ = Sdsn();
  }

  void TearDown() override {
    trace_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string ConnectString() const { return LedgerConnectString(path_); }

  /// The administrator's property string with `extra` ("Key=value;Key=value") appended as it
  /// stands: a key written again makes the duplicate the parser refuses.
  std::string Sdsn(const std::string& extra = "") const {
    const std::string sdsn = Compose(properties_, "");
    return extra.empty() ? sdsn : sdsn + ";" + extra;
  }
  /// The administrator's property string with `changes` ("Key=value;Key=value") put in: a key
  /// already present (letter case ignored) takes the new value in its place, others follow.
  std::string SdsnWith(const std::string& changes) const { return Compose(properties_, changes); }
  /// The property string of user `user_id` called `user_name`, with `changes` as for SdsnWith.
  std::string SdsnOf(int user_id, const std::string& user_name, const std::string& changes = "") const {
    return Compose(properties_, "UserName=" + user_name + ";UserID=" + std::to_string(user_id) +
                                    (changes.empty() ? "" : ";" + changes));
  }
  /// Sets one entry of every property string of this test (and of `sdsn_`) from now on.
  void SetProperty(const std::string& key, const std::string& value) {
    properties_ = Merge(properties_, {{key, value}});
    sdsn_ = Sdsn();
  }

  /// A new connection to the test's ledger, open.
  db::ConnectionPtr Open() const {
    auto connection = db::Connection::Create();
    connection->Open(ConnectString());
    return connection;
  }
  /// Runs a T-SQL batch through the engine on a connection of its own.
  void Exec(const std::string& sql) const { Open()->Execute(sql); }
  /// The first result set of `sql`.
  foundation::RecordsetPtr Query(const std::string& sql) const { return Open()->Execute(sql); }
  /// The first value of the first row of `sql`.
  Variant Scalar(const std::string& sql) const { return Query(sql)->Value(0); }
  /// The rows of `table`, or of those rows that satisfy `where`.
  int Count(const std::string& table, const std::string& where = "") const {
    return Scalar("select count(*) from " + table + (where.empty() ? "" : " where " + where)).ToLong();
  }

  /// Runs SQLite statements on the file directly, past the T-SQL layer, all in one commit
  /// (fast for a fixture's rows); the engine's collation and functions are registered, so the
  /// ledger's indexes and views work. A failing statement fails the test and names itself.
  void ExecSqlite(const std::vector<std::string>& statements) const {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
    ASSERT_EQ(rc, SQLITE_OK) << path_;
    db::sqlite::TsqlEngine engine(db.get());
    std::vector<std::string> all = {"BEGIN"};
    all.insert(all.end(), statements.begin(), statements.end());
    all.emplace_back("COMMIT");
    for (const std::string& statement : all) {
      char* message = nullptr;
      const int result = sqlite3_exec(db.get(), statement.c_str(), nullptr, nullptr, &message);
      const std::string text = message != nullptr ? message : "";
      sqlite3_free(message);
      ASSERT_EQ(result, SQLITE_OK) << text << "\nin: " << statement;
    }
  }
  /// The same for one text of one or more SQLite statements.
  void ExecSqlite(const std::string& sql) const { ExecSqlite(std::vector<std::string>{sql}); }

  /// Every row of every ledger table except the business log and the save's lock row.
  Snapshot TakeSnapshot() const {
    Snapshot snapshot;
    for (const schema::TableDef& table : schema::LedgerTables()) {
      if (table.name == "t_Log" || table.name == "t_rp_LockTable") continue;
      foundation::RecordsetPtr rs = Query("select * from " + table.name);
      std::vector<std::string> rows;
      if (rs->IsOpen()) {
        for (const auto& values : rs->Rows()) {
          std::string text;
          for (size_t col = 0; col < values.size(); ++col) {
            text += rs->Fields()[col].name + "=" + (values[col].IsNull() ? "NULL" : values[col].ToString()) + ";";
          }
          rows.push_back(text);
        }
      }
      std::sort(rows.begin(), rows.end());
      snapshot[table.name] = rows;
    }
    return snapshot;
  }
  /// Fails with the rows that differ, table by table.
  static void ExpectSameRows(const Snapshot& before, const Snapshot& after) {
    for (const auto& [table, rows] : before) {
      const auto found = after.find(table);
      ASSERT_NE(found, after.end()) << table;
      if (rows == found->second) continue;
      std::vector<std::string> gone, came;
      std::set_difference(rows.begin(), rows.end(), found->second.begin(), found->second.end(),
                          std::back_inserter(gone));
      std::set_difference(found->second.begin(), found->second.end(), rows.begin(), rows.end(),
                          std::back_inserter(came));
      std::string report;
      for (const auto& row : gone) report += "\n  before: " + row;
      for (const auto& row : came) report += "\n  after:  " + row;
      ADD_FAILURE() << "table " << table << " differs:" << report;
    }
  }
  /// Names of the tables whose rows differ.
  static std::vector<std::string> ChangedTables(const Snapshot& before, const Snapshot& after) {
    std::vector<std::string> changed;
    for (const auto& [table, rows] : before) {
      if (after.at(table) != rows) changed.push_back(table);
    }
    return changed;
  }

  /// Starts recording in `issued_` the statements issued on this thread, as the component
  /// wrote them; TearDown stops it.
  void StartTrace() {
    issued_.clear();
    trace_ =
        std::make_unique<db::ScopedTraceSink>([this](const db::TraceEntry& entry) { issued_.push_back(entry.issued); });
  }
  void StopTrace() { trace_.reset(); }
  /// `text` without the blanks and line ends around it: how the trace records one statement.
  static std::string Trimmed(const std::string& text) {
    const size_t start = text.find_first_not_of(" \r\n");
    if (start == std::string::npos) return "";
    const size_t end = text.find_last_not_of(" \r\n");
    return text.substr(start, end - start + 1);
  }
  /// True when `text` (blanks around it aside) was issued since StartTrace.
  bool Issued(const std::string& text) const {
    for (const std::string& statement : issued_) {
      if (Trimmed(statement) == Trimmed(text)) return true;
    }
    return false;
  }
  /// The recorded statements that begin (after blanks) with `word`, letter case ignored.
  std::vector<std::string> IssuedStarting(const std::string& word) const {
    std::vector<std::string> out;
    for (const std::string& text : issued_) {
      const size_t start = text.find_first_not_of(" \r\n");
      if (start != std::string::npos &&
          foundation::EqualsNoCase(std::string_view(text).substr(start, word.size()), word)) {
        out.push_back(text);
      }
    }
    return out;
  }
  /// The recorded statements that contain `part`.
  std::vector<std::string> IssuedContaining(const std::string& part) const {
    std::vector<std::string> out;
    for (const std::string& text : issued_) {
      if (text.find(part) != std::string::npos) out.push_back(text);
    }
    return out;
  }

  std::filesystem::path dir_;
  std::string path_;
  std::string dbms_version_;
  std::string sdsn_;                 ///< the administrator's property string
  std::vector<std::string> issued_;  ///< the statements recorded since StartTrace
  std::unique_ptr<db::ScopedTraceSink> trace_;

 private:
  using Entries = std::vector<std::pair<std::string, std::string>>;

  static Entries Merge(Entries base, const Entries& changes) {
    for (const auto& [key, value] : changes) {
      bool found = false;
      for (auto& entry : base) {
        if (foundation::EqualsNoCase(entry.first, key)) {
          entry.second = value;
          found = true;
        }
      }
      if (!found) base.emplace_back(key, value);
    }
    return base;
  }
  // "Key=value;Key={va;lue}" as entries; braces keep their ";" inside the value.
  static Entries Split(const std::string& text) {
    Entries entries;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = pos;
      int depth = 0;
      while (end < text.size() && (text[end] != ';' || depth > 0)) {
        if (text[end] == '{') ++depth;
        if (text[end] == '}') --depth;
        ++end;
      }
      const std::string entry = text.substr(pos, end - pos);
      const size_t equals = entry.find('=');
      if (!entry.empty()) {
        entries.emplace_back(entry.substr(0, equals), equals == std::string::npos ? "" : entry.substr(equals + 1));
      }
      pos = end + 1;
    }
    return entries;
  }
  static std::string Compose(const Entries& base, const std::string& changes) {
    std::string out;
    for (const auto& [key, value] : Merge(base, Split(changes))) {
      if (!out.empty()) out += ";";
      out += key + "=" + value;
    }
    return out;
  }

  LedgerContent content_;
  Entries properties_;
};

}  // namespace davuz::test
