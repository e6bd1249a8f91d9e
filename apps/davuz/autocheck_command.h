// `davuz autocheck`: the automatic verification of every partner of one side of a ledger file,
// with progress, a summary table (or JSON), a dry run, and Ctrl-C that stops between partners.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace davuz::cli {

/// Options of `davuz autocheck`.
struct AutoCheckCommand {
  std::string db;
  std::string side = "receivable";  ///< "receivable" or "payable"
  std::string date;                 ///< the verification date; empty: today
  int32_t from = 0;                 ///< lowest partner id (0: none)
  int32_t to = 0;                   ///< highest partner id (0: none)
  bool dry_run = false;
  bool json = false;
  std::string user;
  std::string language = "chs";
  bool trace_sql = false;
};

/// Runs the command: progress on `err` (a bar when `err_is_terminal`, else one line per
/// partner), the report on `out`. `stop` ends the run (the current partner rolled back).
/// Exit code 0; 1 when a partner was refused; 130 when stopped.
int RunAutoCheck(const AutoCheckCommand& command, std::ostream& out, std::ostream& err, bool err_is_terminal,
                 const std::atomic<bool>* stop);

}  // namespace davuz::cli
