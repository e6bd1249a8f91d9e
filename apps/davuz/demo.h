// The narrated walk-through `davuz demo` (what `make demo` runs): a fresh demo ledger, what it
// holds, and the verification steps on it as the component's methods become available.
#pragma once

#include <iosfwd>
#include <string>

namespace davuz::cli {

/// Options of `davuz demo`.
struct DemoCommand {
  std::string db;  ///< empty: a temporary file, removed at the end
  bool force = false;
  std::string language = "en";
  bool trace_sql = false;
};

/// Runs the walk-through to its end; 0 unless a step that is available fails.
int RunDemo(const DemoCommand& command, std::ostream& out, std::ostream& err);

}  // namespace davuz::cli
