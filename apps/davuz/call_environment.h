// What the command line hands to a method besides the caller's arguments: the property string
// for the ledger file and the calling user, and connections opened on that file.
#pragma once

#include <string>

#include "host/call_by_name.h"

namespace davuz::cli {

/// Who calls and how: the ledger file, the user (empty: the administrator of the installation),
/// the language, the subsystem of the call's side and the caller's extra property text.
struct CallSettings {
  std::string db;
  std::string user;
  std::string language = "chs";
  std::string sub_id = "AR";
  std::string sdsn_extra;
};

/// The environment of a call on an existing ledger file. The user must exist in t_User
/// (UsageError otherwise); "DBMS Name" and "DBMS Version" are those the database reports.
host::CallEnvironment MakeCallEnvironment(const CallSettings& settings);

}  // namespace davuz::cli
