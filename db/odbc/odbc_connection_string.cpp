// From the ADO connection string of a SQL Server provider to the ODBC connection string: each
// ADO key to its ODBC name, FreeTDS's server and port apart, the password never in a message.
#include "db/odbc/odbc_connection_string.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "db/driver/connection_string.h"
#include "db/driver/error_list.h"
#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"

namespace davuz::db::odbc {
namespace {

bool IsAny(std::string_view key, std::initializer_list<std::string_view> names) {
  for (auto name : names) {
    if (foundation::EqualsNoCase(key, name)) return true;
  }
  return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An ODBC value: braced when it holds a separator or a brace or begins or ends with a blank.
std::string Quote(const std::string& value, bool always = false) {
  const bool plain = !always && value.find_first_of(";{}=") == std::string::npos &&
                     (value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back())));
  if (plain) return value;
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  return out + "}";
}

bool IsTrue(std::string_view value) {
  const std::string_view v = foundation::TrimBlanks(value);
  return IsAny(v, {"SSPI", "true", "yes", "1"});
}

[[noreturn]] void Refuse(const std::string& why) {
  throw ComError(foundation::err::kDbConnectFailed, kErrorSource, why);
}

}  // namespace

std::string OdbcTarget::Where() const {
  if (!server.empty()) return "server '" + server + "'";
  if (!dsn.empty()) return "data source '" + dsn + "'";
  return "driver '" + driver + "'";
}

std::string Scrub(std::string message, const std::string& secret) {
  if (secret.empty()) return message;
  for (size_t at = message.find(secret); at != std::string::npos; at = message.find(secret, at + 4)) {
    message.replace(at, secret.size(), "****");
  }
  return message;
}

OdbcTarget MapConnectionString(const ConnectionString& connection_string) {
  const std::string provider = foundation::ToUpperAscii(foundation::TrimBlanks(connection_string.Provider()));
  // MSDASQL and the ODBC names speak ODBC themselves: Data Source is a DSN there.
  const bool odbc_provider = provider.rfind("MSDASQL", 0) == 0 || provider.rfind("ODBC", 0) == 0;

  OdbcTarget target;
  std::string database;
  std::string user;
  bool have_password = false;
  bool trusted = false;
  std::vector<std::pair<std::string, std::string>> rest;
  std::string tds_version;
  std::string port;
  for (const auto& [key, value] : connection_string.Pairs()) {
    if (IsAny(key, {"Provider"})) continue;
    if (IsAny(key, {kTestDialectKey})) {
      if (!foundation::EqualsNoCase(foundation::TrimBlanks(value), "SQLite")) {
        Refuse("Test Dialect must be SQLite (the embedded dialect layer), not '" + value + "'");
      }
      target.test_dialect = true;
    } else if (IsAny(key, {"Driver"})) {
      target.driver = std::string(foundation::TrimBlanks(value));
      // unixODBC loads a driver named by its path: only drivers the machine registered are
      // taken, so that a connection string cannot load code of its choosing.
      if (target.driver.find('/') != std::string::npos || target.driver.find('\\') != std::string::npos) {
        Refuse("Driver= names a driver registered in odbcinst.ini, not a file ('" + target.driver + "')");
      }
    } else if (IsAny(key, {"DSN"})) {
      target.dsn = value;
    } else if (IsAny(key, {"Data Source"}) && odbc_provider) {
      target.dsn = value;
    } else if (IsAny(key, {"Data Source", "Server", "Address", "Addr", "Network Address"})) {
      target.server = std::string(foundation::TrimBlanks(value));
    } else if (IsAny(key, {"Initial Catalog", "Database"})) {
      database = value;
    } else if (IsAny(key, {"User ID", "UID", "User"})) {
      user = value;
    } else if (IsAny(key, {"Password", "PWD"})) {
      target.password = value;
      have_password = true;
    } else if (IsAny(key, {"Integrated Security", "Trusted_Connection"})) {
      trusted = IsTrue(value);
    } else if (IsAny(key, {"Connect Timeout", "Connection Timeout"})) {
      try {
        size_t used = 0;
        const long seconds = std::stol(value, &used);
        if (used != value.size() || seconds < 0) throw std::invalid_argument("timeout");
        target.login_timeout = std::chrono::seconds(seconds);
      } catch (const std::exception&) {
        Refuse("Connect Timeout must be a number of seconds, not '" + value + "'");
      }
    } else if (IsAny(key, {"Port"})) {
      port = std::string(foundation::TrimBlanks(value));
    } else if (IsAny(key, {"TDS_Version"})) {
      tds_version = value;
    } else if (IsAny(key, {"LoadExt"})) {
      // The SQLite ODBC driver loads the extension it names; only the tests' own handle
      // extension (DAVUZ_TEST_ODBC_EXTENSION) is accepted.
      const char* allowed = std::getenv("DAVUZ_TEST_ODBC_EXTENSION");
      if (allowed == nullptr || value != allowed) {
        Refuse("LoadExt= would load code into the process; it is not accepted in a connection string");
      }
      rest.emplace_back(key, value);
    } else if (IsAny(key, {"Application Name"})) {
      rest.emplace_back("APP", value);
    } else if (IsAny(key, {"Workstation ID"})) {
      rest.emplace_back("WSID", value);
    } else if (IsAny(key, {"Persist Security Info", "Auto Translate", "Packet Size", "Use Procedure for Prepare",
                            "Mode", "Busy Timeout", "OLE DB Services"})) {
      // OLE DB's own settings: nothing for an ODBC driver to do with them.
    } else {
      rest.emplace_back(key, value);
    }
  }

  // "Provider=ODBC Driver 18 for SQL Server" names the ODBC driver itself.
  if (target.driver.empty() && target.dsn.empty() && provider.rfind("ODBC ", 0) == 0) {
    target.driver = std::string(foundation::TrimBlanks(connection_string.Provider()));
  }
  if (target.driver.empty() && target.dsn.empty()) {
    if (odbc_provider) {
      Refuse("Provider=" + provider + " needs a DSN (Data Source=) or an ODBC driver (Driver=)");
    }
    target.driver = kDefaultDriver;
  }
  if (!odbc_provider && target.server.empty() && target.dsn.empty()) {
    Refuse("Provider=" + provider + " names no server: give Data Source=<host>[,port] or [\\instance]");
  }
  const bool freetds = foundation::EqualsNoCase(target.driver, kDefaultDriver) ||
                       foundation::ToUpperAscii(target.driver).find("TDSODBC") != std::string::npos;

  std::vector<std::pair<std::string, std::string>> out;
  if (!target.dsn.empty()) out.emplace_back("DSN", target.dsn);
  if (!target.driver.empty()) out.emplace_back("Driver", Quote(target.driver, true));
  if (!target.server.empty()) {
    std::string server = target.server;
    // FreeTDS takes the port apart; SQL Server's own drivers read "host,port".
    const size_t comma = server.find(',');
    if (freetds && comma != std::string::npos) {
      if (port.empty()) port = std::string(foundation::TrimBlanks(server.substr(comma + 1)));
      server = std::string(foundation::TrimBlanks(server.substr(0, comma)));
    }
    out.emplace_back("Server", Quote(server));
  }
  if (!port.empty()) out.emplace_back("Port", Quote(port));
  if (!database.empty()) out.emplace_back("Database", Quote(database));
  if (trusted) {
    out.emplace_back("Trusted_Connection", "Yes");
  } else {
    if (!user.empty()) out.emplace_back("UID", Quote(user));
    if (have_password) out.emplace_back("PWD", Quote(target.password));
  }
  if (freetds) {
    out.emplace_back("TDS_Version", tds_version.empty() ? kDefaultTdsVersion : Quote(tds_version));
    bool charset = false;
    for (const auto& pair : rest) charset = charset || foundation::EqualsNoCase(pair.first, "ClientCharset");
    if (!charset) out.emplace_back("ClientCharset", "UTF-8");
  } else if (!tds_version.empty()) {
    out.emplace_back("TDS_Version", Quote(tds_version));
  }
  for (const auto& [key, value] : rest) out.emplace_back(key, Quote(value));

  for (const auto& [key, value] : out) target.text += key + "=" + value + ";";
  return target;
}

}  // namespace davuz::db::odbc
