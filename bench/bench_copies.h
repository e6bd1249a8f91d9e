// For benchmarks that change the ledger they run on: a prepared ledger file copied afresh for
// each iteration, and statements prepared once for the hand-written baselines.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_ledger.h"
#include "db/sqlite/tsql_engine.h"
#include "schema/ledger_file.h"

#include "foundation/vocabulary.h"

namespace davuz::bench {

/// A directory of this process with the template ledger `template.db` (the caller fills it) and
/// the copies the iterations work on, each under a name of its own; removed at the end.
class LedgerCopies {
 public:
  explicit LedgerCopies(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / ("davuz-bench-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    template_path_ = (dir_ / "template.db").string();
  }
  ~LedgerCopies() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  LedgerCopies(const LedgerCopies&) = delete;
  LedgerCopies& operator=(const LedgerCopies&) = delete;

  const std::string& TemplatePath() const { return template_path_; }
  /// A fresh copy of the template.
  std::string Copy() {
    const std::string path = (dir_ / ("work-" + std::to_string(++copies_) + ".db")).string();
    std::filesystem::copy_file(template_path_, path);
    return path;
  }

 private:
  std::filesystem::path dir_;
  std::string template_path_;
  int copies_ = 0;
};

/// A new ledger made at `path` and held open for filling the template, with the dialect engine
/// on the handle (the ledger's collation and functions).
class TemplateLedger {
 public:
  explicit TemplateLedger(const std::string& path) : db_(Open(path), sqlite3_close), engine_(db_.get()) {}
  sqlite3* get() const { return db_.get(); }

 private:
  static sqlite3* Open(const std::string& path) {
    schema::CreateLedgerDatabase(path);
    sqlite3* raw = nullptr;
    ledger_detail::Check(raw, sqlite3_open(path.c_str(), &raw), "open " + path);
    return raw;
  }
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db_;
  db::sqlite::TsqlEngine engine_;
};

/// A statement prepared once, bound by position (money as the embedded engine stores it), run
/// to its end and reset.
class Prepared {
 public:
  Prepared(sqlite3* db, const std::string& sql) : db_(db) {
    ledger_detail::Check(db_, sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr), sql);
  }
  ~Prepared() { sqlite3_finalize(stmt_); }
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;

  sqlite3_stmt* get() const { return stmt_; }
  Prepared& Int(int64_t value) {
    sqlite3_bind_int64(stmt_, ++index_, value);
    return *this;
  }
  /// Money as the embedded engine stores it: integer ten-thousandths.
  Prepared& Money(int64_t cents) {
    sqlite3_bind_int64(stmt_, ++index_, cents * 100);
    return *this;
  }
  Prepared& Money(Currency value) {
    sqlite3_bind_int64(stmt_, ++index_, value.raw());
    return *this;
  }
  /// Steps through every row (a query's rows are read and dropped) and resets.
  void Run() {
    while (sqlite3_step(stmt_) == SQLITE_ROW) {
    }
    Reset();
  }
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    index_ = 0;
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int index_ = 0;
};

/// The rows `queries` read from the ledger at `path`, as text (one line per row, "|" between
/// values), each query's rows after its text: what a verification left behind, to compare.
inline std::string LedgerRows(const std::string& path, const std::vector<std::string>& queries) {
  sqlite3* raw = nullptr;
  ledger_detail::Check(raw, sqlite3_open(path.c_str(), &raw), "open " + path);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  db::sqlite::TsqlEngine engine(db.get());  // the ledger's collation
  std::string rows;
  for (const std::string& query : queries) {
    rows += query + "\n";
    Prepared read(db.get(), query);
    while (sqlite3_step(read.get()) == SQLITE_ROW) {
      for (int column = 0; column < sqlite3_column_count(read.get()); ++column) {
        const unsigned char* text = sqlite3_column_text(read.get(), column);
        rows += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
        rows += '|';
      }
      rows += '\n';
    }
  }
  return rows;
}

/// Per iteration: `call` on one fresh copy (timed), then `baseline` on another (timed apart);
/// reports `<name>_ms`, "baseline_ms" and their "ratio". `call` answers an error text, empty
/// when it did its work. Both must leave the same rows for `result_queries` (the documents'
/// remaining amounts and statuses, the records): a baseline that did less would flatter the
/// ratio.
template <class Call, class Baseline>
void CompareWithBaseline(benchmark::State& state, LedgerCopies& copies, const std::string& name, Call&& call,
                         Baseline&& baseline, const std::vector<std::string>& result_queries) {
  using Clock = std::chrono::steady_clock;
  double seconds = 0;
  double base_seconds = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = copies.Copy();
    const std::string base_path = copies.Copy();
    state.ResumeTiming();
    const auto start = Clock::now();
    const std::string error = call(path);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
    const auto base_start = Clock::now();
    baseline(base_path);
    base_seconds += std::chrono::duration<double>(Clock::now() - base_start).count();
    const std::string left = LedgerRows(path, result_queries);
    const std::string base_left = LedgerRows(base_path, result_queries);
    if (left != base_left) {
      const auto at = std::mismatch(left.begin(), left.end(), base_left.begin(), base_left.end()).first;
      const size_t line = left.rfind('\n', static_cast<size_t>(at - left.begin()));
      const size_t start = line == std::string::npos ? 0 : line + 1;
      const std::string message = "the call and the baseline left different rows: call " +
                                  left.substr(start, left.find('\n', start) - start) + ", baseline " +
                                  base_left.substr(start, base_left.find('\n', start) - start);
      state.SkipWithError(message.c_str());
      break;
    }
    ++runs;
    state.ResumeTiming();
  }
  if (runs == 0) return;
  state.counters[name + "_ms"] = 1000.0 * seconds / runs;
  state.counters["baseline_ms"] = 1000.0 * base_seconds / runs;
  state.counters["ratio"] = seconds / base_seconds;
}

}  // namespace davuz::bench
