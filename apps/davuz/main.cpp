// The command-line host `davuz`: init, sql, call, methods, autocheck and demo over the library, for
// people and scripts; every bad input ends with one line on stderr and exit code 2.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iostream>

#include "apps/davuz/autocheck_command.h"
#include "apps/davuz/commands.h"
#include "apps/davuz/demo.h"
#include "foundation/vocabulary.h"
#include "host/registration.h"
#include "host/usage_error.h"

namespace {

// The one list behind the three --lang options; any other value is a parse error, exit code 2.
constexpr const char* kLanguages[] = {"chs", "cht", "en"};

// Set by the first Ctrl-C of `davuz autocheck`: the run stops after rolling back the partner it
// is settling. A second Ctrl-C ends the process at once (nothing uncommitted is kept).
std::atomic<bool> g_stop_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

extern "C" void OnInterrupt(int) {
  // The handler does only what is allowed in one: a lock-free store and resetting its own signal.
  // Stopping and rolling back are left to the running command, which is given the flag's address.
  g_stop_requested.store(true);
  std::signal(SIGINT, SIG_DFL);
}

// Declares the commands, checks the first word, parses, then runs the one command that was named.
// The parser writes straight into the option structs below through references, so they must stay
// in scope until the command has run.
int Main(int argc, char** argv) {
  using namespace davuz::cli;
  CLI::App app{"davuz: the verification component of the receivable/payable ledger, from a shell."};
  app.name("davuz");
  app.footer("Exit codes: 0 done, 1 the database or the component raised an error, 2 a usage error.");
  // Exactly one command is needed, so after a successful parse one of the parsed() tests below
  // holds.
  app.require_subcommand(1);
  app.set_help_all_flag("--help-all", "Print the help of every command");

  InitCommand init;
  auto* init_cmd = app.add_subcommand("init", "Create a new ledger database file (schema and installation rows)");
  // Not marked as required, because --sqlserver can take its place. CreateLedgerFile refuses an
  // empty path itself.
  init_cmd->add_option("DB", init.db, "The database file to create");
  init_cmd->add_option("--sqlserver", init.sqlserver,
                       "Install on an empty SQL Server database instead: a connection string "
                       "(Provider=SQLOLEDB;Data Source=host,1433;Initial Catalog=ledger;...) or a property string");
  init_cmd->add_flag("--demo", init.demo, "Add the sample ledger: partners, invoices, receipts, advances, ...");
  init_cmd->add_flag("--force", init.force, "Replace the file if it exists");

  SqlCommand sql;
  auto* sql_cmd = app.add_subcommand("sql", "Run a T-SQL batch on a ledger and print every result set");
  sql_cmd->add_option("DB", sql.db, "An existing ledger database file, or a connection or property string")->required();
  // Optional, unlike DB, so that a batch can be piped in.
  sql_cmd->add_option("SQL", sql.sql, "The batch; - or nothing reads it from standard input");
  sql_cmd->add_flag("--json", sql.json, "Print the result sets as JSON");
  sql_cmd->add_flag("--trace-sql", sql.trace_sql, "Print each statement as issued and as translated (stderr)");

  CallCommand call;
  auto* call_cmd = app.add_subcommand("call", "Call one public method with JSON arguments; print JSON");
  call_cmd->add_option("DB", call.db, "An existing ledger database file, or a connection or property string")->required();
  call_cmd->add_option("METHOD", call.target, "Class.Method, for example NewBillCheck.SaveCheckinfo")->required();
  call_cmd->add_option("--args", call.args, "A JSON object of the arguments by parameter name: a file, or -");
  call_cmd->add_option("--user", call.user, "The calling user (t_User.FName); default the administrator");
  // The default shown in the help is the struct's initial value, read when the option is declared;
  // changing it there changes the help as well.
  call_cmd->add_option("--lang", call.language, "Language of messages")
      ->capture_default_str()
      ->check(CLI::IsMember({kLanguages[0], kLanguages[1], kLanguages[2]}));
  call_cmd->add_option("--sdsn", call.sdsn_extra, "Text appended, as given, to the connection property string");
  call_cmd->add_flag("--trace-sql", call.trace_sql, "Print each statement as issued and as translated (stderr)");
  call_cmd->footer(
      "Output: {\"result\": ..., \"byref\": {...}} or {\"error\": {\"number\", \"source\", \"description\"}}.\n"
      "Money and dates are text (\"149.99\", \"2024-01-05\"); `davuz methods` lists the parameters.\n"
      "Exit codes: 0 done, 1 the component raised an error, 2 a usage error.");

  MethodsCommand methods;
  auto* methods_cmd = app.add_subcommand("methods", "List the public methods with their parameters");
  methods_cmd->add_option("CLASS", methods.class_name, "CheckInfos, clsCheckInfo or NewBillCheck");

  AutoCheckCommand autocheck;
  auto* autocheck_cmd =
      app.add_subcommand("autocheck", "Verify every partner of one side automatically, each in its own transaction");
  autocheck_cmd->add_option("DB", autocheck.db, "An existing ledger database file")->required();
  autocheck_cmd->add_option("--side", autocheck.side, "receivable or payable")
      ->capture_default_str()
      ->check(CLI::IsMember({"receivable", "payable"}));
  autocheck_cmd->add_option("--date", autocheck.date, "The verification date, yyyy-mm-dd (default today)");
  // Zero and negative ids are refused while parsing, for both ends of the range, before a ledger
  // is opened.
  autocheck_cmd->add_option("--from", autocheck.from, "Lowest partner id to settle")->check(CLI::PositiveNumber);
  autocheck_cmd->add_option("--to", autocheck.to, "Highest partner id to settle")->check(CLI::PositiveNumber);
  autocheck_cmd->add_flag("--dry-run", autocheck.dry_run, "Show each verification that would be made; write nothing");
  autocheck_cmd->add_flag("--json", autocheck.json, "Print the summary as JSON");
  autocheck_cmd->add_option("--user", autocheck.user, "The verifying user (t_User.FName); default the administrator");
  autocheck_cmd->add_option("--lang", autocheck.language, "Language of messages")
      ->capture_default_str()
      ->check(CLI::IsMember({kLanguages[0], kLanguages[1], kLanguages[2]}));
  autocheck_cmd->add_flag("--trace-sql", autocheck.trace_sql, "Print each statement as issued and as translated (stderr)");
  autocheck_cmd->footer(
      "Progress goes to stderr (a bar on a terminal), the summary to stdout. Ctrl-C stops the run:\n"
      "finished partners stay settled, the current one is rolled back; run again for the rest.\n"
      "Exit codes: 0 done, 1 a partner was refused, 2 a usage error, 130 interrupted.");

  DemoCommand demo;
  auto* demo_cmd = app.add_subcommand("demo", "A narrated walk-through on a fresh demo ledger");
  demo_cmd->add_option("DB", demo.db, "Where to create the demo ledger (default: a temporary file)");
  demo_cmd->add_flag("--force", demo.force, "Replace DB if it exists");
  demo_cmd->add_option("--lang", demo.language, "Language of the narration and the messages")
      ->capture_default_str()
      ->check(CLI::IsMember({kLanguages[0], kLanguages[1], kLanguages[2]}));
  demo_cmd->add_flag("--trace-sql", demo.trace_sql, "Print each statement as issued and as translated (stderr)");

  // A first word that names no command: say which word, not only that a command is missing.
  bool known = argc <= 1 || argv[1][0] == '-';
  // This list is kept by hand, as is the one in the message below: a new command missing here
  // would be refused before the parser sees it.
  for (const auto* command : {init_cmd, sql_cmd, call_cmd, methods_cmd, autocheck_cmd, demo_cmd}) {
    known = known || command->get_name() == argv[1];
  }
  if (!known) {
    std::cerr << "davuz: unknown command \"" << argv[1] << "\" (the commands: init, sql, call, methods, autocheck, demo)\n";
    return davuz::host::kExitUsage;
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    // Help requests arrive as exceptions derived from ParseError, so they must be caught before
    // it. Here app.exit prints the text and gives exit code 0; in the general handler, asking for
    // help would look like a usage error.
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    // Printed by hand and not through app.exit, which would return CLI11's own error codes; this
    // keeps to one line and exit code 2.
    std::cerr << "davuz: " << error.what() << " (see davuz --help)\n";
    return davuz::host::kExitUsage;
  }

  try {
    if (init_cmd->parsed()) return RunInit(init, std::cout);
    if (sql_cmd->parsed()) return RunSql(sql, std::cin, std::cout, std::cerr);
    // Has to come before the three commands that follow it in this chain and need the registered
    // components; init, sql and methods run without it.
    if (call_cmd->parsed() || demo_cmd->parsed() || autocheck_cmd->parsed()) davuz::host::RegisterHostComponents();
    if (call_cmd->parsed()) return RunCallCommand(call, std::cin, std::cout, std::cerr);
    if (methods_cmd->parsed()) return RunMethods(methods, std::cout);
    if (autocheck_cmd->parsed()) {
      // Installed for this command alone, so Ctrl-C ends the others in the default way. It is set
      // before the run starts, so an early Ctrl-C is already recorded in the flag.
      std::signal(SIGINT, OnInterrupt);
      // The terminal test is on stderr, where the progress goes: with stdout sent to a file the
      // bar still shows, and with stderr redirected it does not.
      return RunAutoCheck(autocheck, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1, &g_stop_requested);
    }
    if (demo_cmd->parsed()) return RunDemo(demo, std::cout, std::cerr);
  } catch (const davuz::host::UsageError& error) {
    // Input found wrong only while a command runs, such as a missing ledger file from
    // RequireLedgerFile, ends like a parse error: one line and exit code 2.
    std::cerr << "davuz: " << error.what() << "\n";
    return davuz::host::kExitUsage;
  } catch (const davuz::ComError& error) {
    std::cerr << "davuz: error " << error.HexNumber() << " (" << error.source() << "): " << error.description() << "\n";
    return davuz::host::kExitComError;
  } catch (const std::exception& error) {
    // The last handler, for standard library failures such as a filesystem error or lack of
    // memory. It must stay below the more specific ones, and shares exit code 1 with ComError.
    std::cerr << "davuz: " << error.what() << "\n";
    return davuz::host::kExitComError;
  }
  // A fallback for the compiler and for a command added above without a branch here; the six
  // present commands all return earlier.
  return davuz::host::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) { return Main(argc, argv); }
