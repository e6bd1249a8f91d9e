// The init, sql, call and methods commands: thin steps over the ledger file, the access layer
// and the shared call-by-name module.
#include "apps/davuz/commands.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "apps/davuz/call_environment.h"
#include "apps/davuz/ledger_file.h"
#include "apps/davuz/ledger_session.h"
#include "apps/davuz/table_printer.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "host/call_by_name.h"
#include "host/json_mapping.h"
#include "host/usage_error.h"

namespace davuz::cli {

using host::Json;
using host::UsageError;

namespace {

// Carries out the init, sql, call and methods commands, each from its options to an exit code. Bad
// input leaves as UsageError, while an error the database raises in RunSql is printed there and
// turned into an exit code. RunSql works on a LedgerSession directly; RunCallCommand resolves the
// method, reads its JSON arguments, builds the call environment from both and lets the host module
// run the call and write the outcome.
std::string Dump(const Json& json) { return host::DumpReadable(json); }

// rows_affected is passed on as it stands, so a negative value, for which the text output prints
// no count, does appear in the JSON.
Json ResultSetsToJson(const BatchOutput& output) {
  Json json = Json::object();
  Json sets = Json::array();
  for (const auto& recordset : output.result_sets) sets.push_back(host::ToJson(*recordset));
  json["result_sets"] = std::move(sets);
  json["rows_affected"] = output.rows_affected;
  return json;
}

}  // namespace

// Reads through stream buffer iterators, which skip no whitespace, so line breaks in a batch or a
// JSON text survive.
std::string ReadAll(std::istream& in) {
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int RunInit(const InitCommand& command, std::ostream& out) {
  // A SQL Server target excludes both a file and --force; these are refused before anything is
  // installed.
  if (!command.sqlserver.empty()) {
    if (!command.db.empty()) throw UsageError("give either a database file or --sqlserver, not both");
    if (command.force) throw UsageError("--force replaces a file; a SQL Server database is never replaced");
    const int statements = InstallOnSqlServer(command.sqlserver, command.demo);
    out << "installed the ledger on the SQL Server database: schema and installation rows"
        << (command.demo ? " and the demo ledger" : "") << " (" << statements << " statements)\n";
    return 0;
  }
  if (command.db.empty()) throw UsageError("init needs a database file (or --sqlserver \"<connection>\")");
  InitOptions options;
  options.demo = command.demo;
  options.force = command.force;
  const int statements = CreateLedgerFile(command.db, options);
  out << "created " << command.db << ": schema and installation rows" << (command.demo ? " and the demo ledger" : "")
      << " (" << statements << " statements)\n";
  return 0;
}

int RunSql(const SqlCommand& command, std::istream& in, std::ostream& out, std::ostream& err) {
  if (!NamesConnection(command.db)) RequireLedgerFile(command.db);
  const std::string batch = (command.sql.empty() || command.sql == "-") ? ReadAll(in) : command.sql;
  // Blanks and line breaks alone do not make a batch, so an empty line piped in is reported as a
  // usage error and no session is opened.
  if (foundation::TrimBlanks(batch).find_first_not_of("\r\n") == std::string_view::npos) {
    throw UsageError("no T-SQL to run (give it as an argument or on standard input with -)");
  }
  LedgerSession session(command.db);
  TracePrinter trace(err, command.trace_sql);
  BatchOutput output;
  try {
    output = session.Execute(batch);
  } catch (const ComError& error) {
    // With --json the error goes to the output stream as JSON, so a program reading that stream
    // gets an answer either way; without it the message goes to the error stream. The exit code is
    // the same.
    if (command.json) {
      out << Dump(host::ErrorToJson(error)) << "\n";
    } else {
      err << "davuz: error " << error.HexNumber() << ": " << error.description() << "\n";
    }
    return host::kExitComError;
  }
  if (command.json) {
    out << Dump(ResultSetsToJson(output)) << "\n";
    return 0;
  }
  bool first = true;
  for (const auto& recordset : output.result_sets) {
    // Blank lines go between tables, not before the first or after the last.
    if (!first) out << "\n";
    first = false;
    PrintTable(out, *recordset);
  }
  // A negative count means there is none to report. The blank line before it is needed only when a
  // table was printed above.
  if (output.rows_affected >= 0) {
    if (!first) out << "\n";
    out << "(" << output.rows_affected << (output.rows_affected == 1 ? " row affected)" : " rows affected)") << "\n";
  }
  return 0;
}

int RunCallCommand(const CallCommand& command, std::istream& in, std::ostream& out, std::ostream& err) {
  if (!NamesConnection(command.db)) RequireLedgerFile(command.db);
  // The method is resolved before any arguments are read, and it is needed again below to work out
  // the SubID.
  const host::MethodEntry& method = host::ResolveMethod(command.target);
  // Stays null when no arguments were given, which differs from an empty JSON object.
  Json args = nullptr;
  if (command.args == "-") {
    args = host::ParseJson(ReadAll(in), "the arguments on standard input");
  } else if (!command.args.empty()) {
    std::error_code error;
    // On Linux a directory can be opened as a file stream and fails only on reading, so it is
    // caught by name here. The error_code overload does not throw: a missing path gives false and
    // is reported by the open check below.
    if (std::filesystem::is_directory(command.args, error)) {
      throw UsageError("the arguments file " + command.args + " is a directory");
    }
    std::ifstream file(command.args, std::ios::binary);
    if (!file) throw UsageError("cannot read the arguments file " + command.args);
    std::string text;
    try {
      text = ReadAll(file);
    } catch (const std::exception& failure) {
      throw UsageError("cannot read the arguments file " + command.args + ": " + failure.what());
    }
    args = host::ParseJson(text, "the arguments file " + command.args);
  }

  CallSettings settings;
  settings.db = command.db;
  settings.user = command.user;
  settings.language = command.language;
  // The side of the call can depend on its arguments, so they must be parsed before the
  // environment is built.
  settings.sub_id = host::SideSubId(method, args);
  settings.sdsn_extra = command.sdsn_extra;
  const host::CallEnvironment env = MakeCallEnvironment(settings);

  TracePrinter trace(err, command.trace_sql);
  const host::CallOutcome outcome = host::RunCallForValues(method, args, env);
  // A usage outcome is raised again as UsageError, so it reaches the caller like the other bad
  // input and nothing is written to the output.
  if (outcome.exit_code == host::kExitUsage) throw UsageError(outcome.usage_message);
  host::WriteOutcome(outcome, [&out](std::string_view text) { out << text; });
  out << "\n";
  return outcome.exit_code;
}

int RunMethods(const MethodsCommand& command, std::ostream& out) {
  // An empty class name means no filter. An unknown one is an error, as it would otherwise print
  // an empty list and return 0.
  if (!command.class_name.empty() && !host::IsPublicClass(command.class_name)) {
    throw UsageError("unknown class \"" + command.class_name +
                     "\" (the public classes are CheckInfos, clsCheckInfo and NewBillCheck)");
  }
  for (const auto& method : host::MethodTable()) {
    // The class name is compared without regard to case, so "checkinfos" lists the methods of
    // CheckInfos.
    if (command.class_name.empty() || foundation::EqualsNoCase(method.class_name, command.class_name)) {
      out << host::Signature(method) << "\n";
    }
  }
  return 0;
}

}  // namespace davuz::cli
