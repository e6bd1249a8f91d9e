// Peak memory of printing NewBillCheck.getlist for all partners of a ledger of 100,000 documents,
// against the size of the JSON printed: the call alone, the answer as a JSON tree, and streamed.
//
// Each side runs in a child process of its own: the figure is the child's peak resident size
// (getrusage ru_maxrss) less its resident size before the call. "Call only" keeps the recordset
// and prints nothing (the floor); "tree" builds the JSON of the answer and its whole text, as the
// host did; "streamed" writes the rows as they are walked, as `davuz call` does. Each prints to
// /dev/null through an ofstream, as the command line prints to its standard output.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/bench_ledger.h"
#include "host/call_by_name.h"
#include "host/property_string.h"
#include "host/registration.h"

namespace davuz {
namespace {

using Json = host::Json;

enum class Side { CallOnly = 0, Tree = 1, Streamed = 2 };

// All partners' receivable documents open for settlement by document, as service_load lists them.
Json ListArgs() {
  return {{"props", {{"bArp", true}, {"iCheckType", 0}, {"iBillType", 1}, {"iCheckmanner", 0}}}};
}

long ResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return 0;
}

// Runs one side; returns {bytes printed, peak KiB over the start}.
std::array<long, 2> RunSide(const std::string& ledger, Side side) {
  host::RegisterHostComponents();
  host::PropertyStringParts parts;
  parts.connect_string = host::SqliteConnectString(ledger);
  parts.user_name = "administrator";
  parts.user_id = schema::AdministratorUserId;
  parts.language = "chs";
  parts.dbms_name = "SQLite (T-SQL dialect)";
  parts.dbms_version = "8.0";
  host::CallEnvironment env;
  env.sdsn = host::BuildPropertyString(parts);
  const host::MethodEntry& method = host::ResolveMethod("NewBillCheck.getlist");
  const Json args = ListArgs();
  std::ofstream out("/dev/null", std::ios::binary);
  long bytes = 0;
  const long start = ResidentKib();
  if (side == Side::Tree) {
    const std::string text = host::DumpReadable(host::CallByName(method, args, env)) + "\n";
    out << text;
    bytes = static_cast<long>(text.size());
  } else {
    const host::CallOutcome outcome = host::RunCallForValues(method, args, env);
    if (outcome.exit_code != 0) throw std::runtime_error("the list failed");
    if (side == Side::Streamed) {
      host::WriteOutcome(outcome, [&](std::string_view text) {
        out << text;
        bytes += static_cast<long>(text.size());
      });
      out << "\n";
      ++bytes;
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return {bytes, usage.ru_maxrss - start};
}

// The side's figures from a child process, so that no side inherits another's peak.
std::array<long, 2> InChild(const std::string& ledger, Side side) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    std::array<long, 2> figures{-1, -1};
    try {
      figures = RunSide(ledger, side);
    } catch (...) {
    }
    const ssize_t written = write(pipe_ends[1], figures.data(), sizeof(figures));
    _exit(written == static_cast<ssize_t>(sizeof(figures)) ? 0 : 1);
  }
  close(pipe_ends[1]);
  std::array<long, 2> figures{-1, -1};
  const ssize_t got = read(pipe_ends[0], figures.data(), sizeof(figures));
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (got != static_cast<ssize_t>(sizeof(figures)) || figures[0] < 0) throw std::runtime_error("the child failed");
  return figures;
}

void BM_ListAnswerPeakMemory(benchmark::State& state) {
  const std::string ledger = bench::LedgerFile();
  const auto side = static_cast<Side>(state.range(0));
  // The JSON printed is the same for every side; the call-only side prints none, so it is
  // measured against the streamed side's text.
  const long json_bytes = InChild(ledger, Side::Streamed)[0];
  std::array<long, 2> figures{};
  for (auto _ : state) figures = InChild(ledger, side);
  const double peak_mib = static_cast<double>(figures[1]) / 1024.0;
  const double json_mib = static_cast<double>(json_bytes) / (1024.0 * 1024.0);
  state.counters["json_MiB"] = json_mib;
  state.counters["peak_MiB"] = peak_mib;
  state.counters["peak_per_json"] = peak_mib / json_mib;
  state.SetLabel(side == Side::CallOnly ? "call only" : side == Side::Tree ? "JSON tree" : "streamed");
}
BENCHMARK(BM_ListAnswerPeakMemory)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace davuz
