// The rows a new ledger database needs before the component can run: type information, the
// lock row, the local currency, option defaults, the administrator and the class types.
#pragma once

#include <string>
#include <vector>

namespace davuz::schema {

/// INSERT statements with literal values only, valid both as T-SQL and as SQLite SQL, in the
/// order they must run (after the DDL of ledger_schema.h).
std::vector<std::string> InstallationRows();

/// The installation rows as one T-SQL script for SQL Server (one statement per line).
std::string InstallationScript();

/// User id of the built-in administrator account.
inline constexpr int AdministratorUserId = 16394;
/// The user group whose members are administrators (t_Group.FGroupID).
inline constexpr int AdministratorsGroupId = 1;

}  // namespace davuz::schema
