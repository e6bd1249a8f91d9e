// The connection property string (sdsn) a host hands to every public method: the ledger's
// connection string, the calling user, the language and the facts about the database system.
#pragma once

#include <string>

namespace davuz::host {

/// What goes into the property string; the hosts fill it from their options.
struct PropertyStringParts {
  std::string connect_string;  ///< "Provider=SQLite;Data Source=/abs/path.db", braced in the string
  std::string user_name;
  int user_id = 0;
  std::string language = "chs";  ///< "chs", "cht" or "en"
  std::string dbms_name;
  std::string dbms_version;
  std::string sub_id = "AR";  ///< the calling subsystem: "AR" on the receivable side, "AP" on the payable
  std::string machine_name;
  std::string ip;
  std::string extra;  ///< appended as given (the caller's --sdsn text)
};

/// The embedded engine's connection string for a ledger file (the path made absolute).
std::string SqliteConnectString(const std::string& path);

/// Builds "ConnectString={...};UserName=...;UserID=...;LANGUAGE=...;DBMS Name=...;
/// DBMS Version=...;SubID=...;MachineName=...;IP=..." and then `extra`, joined with ";" unless
/// it begins with one. A value holding ";" or "=" is braced; a value holding "}"
/// cannot be written in the format and raises UsageError.
std::string BuildPropertyString(const PropertyStringParts& parts);

/// This machine's name for the MachineName entry ("localhost" when it has none).
std::string LocalMachineName();

}  // namespace davuz::host
