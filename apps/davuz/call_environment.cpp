// Builds the property string of a command-line call: ConnectString for the file, the user as
// t_User knows it, LANGUAGE, the database system's name and version, SubID, machine and address.
#include "apps/davuz/call_environment.h"

#include "apps/davuz/ledger_file.h"
#include "apps/davuz/ledger_session.h"
#include "foundation/text.h"
#include "host/property_string.h"
#include "host/usage_error.h"
#include "schema/installation_rows.h"

namespace davuz::cli {

namespace {

// Gathers what a method call needs besides its arguments: the property string and a way to open
// connections on the ledger. MakeCallEnvironment opens a short-lived session, lets FindUser look
// up the caller in t_User and asks the same session for the database system's name and version. It
// then adds the settings and builds the string.
struct CallingUser {
  int id = schema::AdministratorUserId;
  std::string name;
};

CallingUser FindUser(LedgerSession& session, const std::string& name) {
  // An empty name selects the administrator by id, so the lookup does not depend on what that user
  // is called. A given name goes through SqlQuote because it becomes part of the statement.
  const std::string where =
      name.empty() ? "FUserID=" + std::to_string(schema::AdministratorUserId) : "FName=" + foundation::SqlQuote(name);
  const BatchOutput output = session.Execute("select FUserID, FName from t_User where " + where);
  if (output.result_sets.empty() || output.result_sets.front()->RecordCount() == 0) {
    if (name.empty()) throw host::UsageError("the ledger has no administrator user (t_User " + where + ")");
    throw host::UsageError("no user \"" + name + "\" in the ledger (t_User.FName)");
  }
  const auto& row = output.result_sets.front()->Rows().front();
  CallingUser user;
  user.id = row[0].ToLong();
  // A null FName becomes an empty name instead of being converted.
  user.name = row[1].IsNull() ? "" : row[1].ToString();
  return user;
}

}  // namespace

host::CallEnvironment MakeCallEnvironment(const CallSettings& settings) {
  host::PropertyStringParts parts;
  parts.connect_string = LedgerConnectStringOf(settings.db);
  {
    // The block ends the session as soon as the user and the database facts are copied into parts.
    LedgerSession session(settings.db);
    const CallingUser user = FindUser(session, settings.user);
    parts.user_name = user.name;
    parts.user_id = user.id;
    parts.dbms_name = session.DbmsName();
    parts.dbms_version = session.DbmsVersion();
  }
  parts.language = settings.language;
  parts.sub_id = settings.sub_id;
  parts.machine_name = host::LocalMachineName();
  parts.ip = "127.0.0.1";  // the command line calls from this machine
  parts.extra = settings.sdsn_extra;

  host::CallEnvironment env;
  env.sdsn = host::BuildPropertyString(parts);
  const std::string db = settings.db;
  // The lambda holds its own copy of the path, since it may run after the caller's settings are
  // gone.
  env.open_connection = [db]() -> foundation::ObjectPtr { return OpenLedgerConnection(db); };
  return env;
}

}  // namespace davuz::cli
