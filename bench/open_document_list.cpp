// Speed of the open-document list (receivable side, sales invoices and other receivables, by
// document) over a ledger of 100,000 documents: through the access layer versus hand-written SQLite.
//
// The list statement is the exact text the selection builds. "Through the layer" is
// db::Connection::Execute: translation (from the cache after the first call), execution and the
// client-side recordset with typed values. The baseline is the same query written by hand for
// SQLite (plain joins instead of the derived tables, the file's indexes and collation) and read
// column by column with sqlite3_prepare_v2 / sqlite3_step on the same file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_ledger.h"
#include "bench/open_document_sql.h"
#include "db/connection.h"
#include "db/sqlite/tsql_engine_impl.h"
#include "db/sqlite/tsql_translator.h"
#include "foundation/vocabulary.h"
#include "selection/open_documents.h"

namespace {

using davuz::Variant;
using Clock = std::chrono::steady_clock;

constexpr int kDocuments = 100000;

/// The statement NewBillCheck.getlist runs for: receivable side, bill type 1 (sales invoices
/// and other receivables), verification type 0 by document, no rights restriction, audited only.
std::string ListStatement() {
  davuz::selection::OpenDocumentOptions options;
  options.bArp = true;
  options.iBillType = 1;
  options.iCheckType = 0;
  options.iCheckmanner = 0;
  davuz::selection::OpenDocumentContext context;  // language "chs", no rights joins, audited only
  return davuz::selection::BuildOpenDocumentSql(options, context);
}

constexpr const char* kHandWritten = davuz::bench::kOpenDocumentListHandWritten;

/// How the hand-written reader types each column of the list (what the recordset gives).
enum class Kind { Int, Float, Money, Date, Text };
// clang-format off
constexpr Kind kListKinds[] = {
    // FID .. FRemainAmountFor
    Kind::Int, Kind::Int, Kind::Float, Kind::Money, Kind::Money, Kind::Int, Kind::Money, Kind::Money,
    // FDate .. FType
    Kind::Date, Kind::Text, Kind::Text, Kind::Int, Kind::Int, Kind::Int, Kind::Int, Kind::Int,
    // FItemClassID .. FEmployeeName
    Kind::Int, Kind::Int, Kind::Int, Kind::Int, Kind::Int, Kind::Text, Kind::Text, Kind::Text,
    // FCheckType .. FOrderNumber
    Kind::Int, Kind::Int, Kind::Int, Kind::Int, Kind::Text, Kind::Text, Kind::Text, Kind::Text,
    // FFincDate .. FVoucherNumber
    Kind::Date, Kind::Text, Kind::Text, Kind::Text, Kind::Text, Kind::Int,
};
// clang-format on
constexpr int kListColumns = static_cast<int>(std::size(kListKinds));

/// A prepared statement that finalizes itself.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const std::string& sql) {
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
};

/// What a scan saw: rows and a digest of every value, so that no read can be optimised away.
struct Scan {
  size_t rows = 0;
  uint64_t digest = 0;
};

/// Prepares `sql` and reads every column of every row by its storage class, as a program
/// that consumes the rows as it goes would.
Scan ReadEveryColumn(sqlite3* db, const std::string& sql) {
  Statement query(db, sql);
  Scan scan;
  const int columns = sqlite3_column_count(query.stmt);
  int rc;
  while ((rc = sqlite3_step(query.stmt)) == SQLITE_ROW) {
    for (int col = 0; col < columns; ++col) {
      switch (sqlite3_column_type(query.stmt, col)) {
        case SQLITE_INTEGER:
          scan.digest += static_cast<uint64_t>(sqlite3_column_int64(query.stmt, col));
          break;
        case SQLITE_FLOAT:
          scan.digest += std::bit_cast<uint64_t>(sqlite3_column_double(query.stmt, col));
          break;
        case SQLITE_TEXT: {
          const unsigned char* text = sqlite3_column_text(query.stmt, col);
          const int bytes = sqlite3_column_bytes(query.stmt, col);
          scan.digest += static_cast<uint64_t>(bytes) + (bytes > 0 ? text[bytes - 1] : 0u);
          break;
        }
        default:
          break;
      }
    }
    ++scan.rows;
  }
  if (rc != SQLITE_DONE) throw std::runtime_error(std::string("step: ") + sqlite3_errmsg(db));
  return scan;
}

int Digits(const unsigned char* text, int from, int count) {
  int value = 0;
  for (int pos = from; pos < from + count; ++pos) value = value * 10 + (text[pos] - '0');
  return value;
}

/// The same rows kept as a client-side recordset holds them, typed by hand: money as Currency,
/// dates as DateTime, whole numbers as Long, texts as strings.
std::vector<std::vector<Variant>> ReadIntoVariants(sqlite3* db, const std::string& sql) {
  Statement query(db, sql);
  std::vector<std::vector<Variant>> rows;
  while (sqlite3_step(query.stmt) == SQLITE_ROW) {
    std::vector<Variant> row;
    row.reserve(kListColumns);
    for (int col = 0; col < kListColumns; ++col) {
      if (sqlite3_column_type(query.stmt, col) == SQLITE_NULL) {
        row.push_back(Variant::Null());
        continue;
      }
      switch (kListKinds[col]) {
        case Kind::Int:
          row.emplace_back(static_cast<int32_t>(sqlite3_column_int64(query.stmt, col)));
          break;
        case Kind::Float:
          row.emplace_back(sqlite3_column_double(query.stmt, col));
          break;
        case Kind::Money:
          row.emplace_back(davuz::Currency::FromRaw(sqlite3_column_int64(query.stmt, col)));
          break;
        case Kind::Date: {
          // Stored canonical: "YYYY-MM-DD hh:mm:ss".
          const unsigned char* t = sqlite3_column_text(query.stmt, col);
          row.emplace_back(davuz::DateTime::FromParts(Digits(t, 0, 4), Digits(t, 5, 2), Digits(t, 8, 2),
                                                      Digits(t, 11, 2), Digits(t, 14, 2), Digits(t, 17, 2)));
          break;
        }
        case Kind::Text:
          row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(query.stmt, col)),
                                       static_cast<size_t>(sqlite3_column_bytes(query.stmt, col))));
          break;
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

/// Runs the list through the access layer and reads every value of the recordset.
Scan ListThroughLayer(davuz::db::Connection& connection, const std::string& sql) {
  davuz::foundation::RecordsetPtr recordset = connection.Execute(sql);
  Scan scan;
  for (const auto& row : recordset->Rows()) {
    for (const Variant& value : row) scan.digest += static_cast<uint64_t>(value.type());
    ++scan.rows;
  }
  return scan;
}

/// One ledger file with a layer connection and a raw SQLite handle on it; built once per run.
class ListFixture {
 public:
  /// The fixture of a ledger of `documents` documents (the same one for every benchmark) and
  /// the default number of partners, or `customers` of them.
  static ListFixture& Get(int documents = kDocuments, int customers = davuz::bench::LedgerShape{}.customers) {
    static std::map<std::pair<int, int>, std::unique_ptr<ListFixture>> fixtures;
    std::unique_ptr<ListFixture>& fixture = fixtures[{documents, customers}];
    if (!fixture) fixture = std::make_unique<ListFixture>(documents, customers);
    return *fixture;
  }

  ListFixture(int documents, int customers);

  const std::string& path() const { return path_; }
  davuz::db::Connection& connection() { return *connection_; }
  sqlite3* raw() { return raw_.get(); }
  davuz::db::sqlite::TsqlEngineImpl& raw_engine() { return *raw_engine_; }
  const std::string& statement() const { return statement_; }
  const std::string& translated() const { return translated_; }
  /// Empty when the hand-written query gives the layer's rows in the layer's order.
  const std::string& mismatch() const { return mismatch_; }

 private:
  void Open(int documents, int customers) {
    davuz::bench::LedgerShape shape;
    shape.documents = documents;
    shape.customers = customers;
    path_ = davuz::bench::LedgerFile(shape);
    statement_ = ListStatement();
    connection_ = davuz::db::Connection::Create();
    connection_->Open(davuz::bench::LedgerConnectionString(path_));
    raw_ = davuz::bench::OpenRawLedger(path_);
    // The file's text columns name TSQLCI: the raw handle needs the collation registered.
    raw_engine_ = std::make_unique<davuz::db::sqlite::TsqlEngineImpl>(raw_.get());
    raw_engine_->catalog().CheckSchemaVersion();
    translated_ = raw_engine_->Translate(statement_, {})->steps.at(0).sql;
    mismatch_ = Compare(statement_, kHandWritten);
  }

 public:
  // Row by row: the same documents in the same order, and the same texts and NULLs.
  std::string Compare(const std::string& statement, const std::string& hand_sql) {
    davuz::foundation::RecordsetPtr layer = connection_->Execute(statement);
    const auto& layer_rows = layer->Rows();
    Statement hand(raw_.get(), hand_sql);
    if (sqlite3_column_count(hand.stmt) != layer->FieldCount() || layer->FieldCount() != kListColumns) {
      return "column count differs";
    }
    size_t row_idx = 0;
    while (sqlite3_step(hand.stmt) == SQLITE_ROW) {
      if (row_idx >= layer_rows.size()) return "the hand-written query returns more rows";
      const auto row = layer_rows[row_idx];
      for (int col = 0; col < kListColumns; ++col) {
        const int storage = sqlite3_column_type(hand.stmt, col);
        const Variant& value = row[static_cast<size_t>(col)];
        const std::string where =
            "row " + std::to_string(row_idx) + " column " + layer->Fields()[static_cast<size_t>(col)].name;
        if ((storage == SQLITE_NULL) != value.IsNull()) return where + ": NULL differs";
        if (storage == SQLITE_INTEGER && value.type() == davuz::foundation::VarType::Long &&
            value.get<int32_t>() != sqlite3_column_int(hand.stmt, col)) {
          return where + ": number differs";
        }
        if (storage == SQLITE_INTEGER && value.type() == davuz::foundation::VarType::Currency &&
            value.get<davuz::Currency>().raw() != sqlite3_column_int64(hand.stmt, col)) {
          return where + ": amount differs";
        }
        if (storage == SQLITE_TEXT && value.IsString() &&
            value.get<std::string>() != reinterpret_cast<const char*>(sqlite3_column_text(hand.stmt, col))) {
          return where + ": text differs";
        }
      }
      ++row_idx;
    }
    if (row_idx != layer_rows.size()) return "the hand-written query returns fewer rows";
    return "";
  }

 private:

  std::string path_;
  std::string statement_;
  std::string translated_;
  std::string mismatch_;
  davuz::db::ConnectionPtr connection_;
  davuz::bench::RawLedger raw_;
  std::unique_ptr<davuz::db::sqlite::TsqlEngineImpl> raw_engine_;
};

ListFixture::ListFixture(int documents, int customers) { Open(documents, customers); }

// ---- translation of the list statement ----------------------------------------------------------

// Parse, name resolution, typing and printing of the exact list text, every time.
void BM_ListStatementTranslateCold(benchmark::State& state) {
  ListFixture& fixture = ListFixture::Get();
  const std::vector<davuz::db::sqlite::TsqlType> no_params;
  for (auto _ : state) {
    auto program = davuz::db::sqlite::TranslateBatch(fixture.raw_engine().catalog(), fixture.statement(), no_params);
    benchmark::DoNotOptimize(program);
  }
  state.counters["statement_bytes"] = static_cast<double>(fixture.statement().size());
}
BENCHMARK(BM_ListStatementTranslateCold)->Unit(benchmark::kMicrosecond);

// The second translation of an identical text is a cache lookup: the same program comes back
// and the cache does not grow, also after an Execute of the text. The argument is the number of
// other statements in the cache (a busy process holds hundreds; with fewer than about twenty
// the hash map compares keys without hashing them).
void BM_ListStatementTranslateCached(benchmark::State& state) {
  davuz::bench::RawLedger db = davuz::bench::OpenRawLedger(ListFixture::Get().path());
  davuz::db::sqlite::TsqlEngineImpl engine(db.get());  // a cache of its own
  const std::string& statement = ListFixture::Get().statement();
  const std::vector<Variant> no_params;
  engine.catalog().CheckSchemaVersion();
  for (int64_t other = 0; other < state.range(0); ++other) {
    engine.Translate("select FID, FNumber from t_RP_Contact where FID = " + std::to_string(other), no_params);
  }
  const auto first = engine.Translate(statement, no_params);
  const size_t entries = engine.cache().size();
  engine.Execute(statement, no_params, nullptr, nullptr);
  if (engine.Translate(statement, no_params) != first || engine.cache().size() != entries) {
    state.SkipWithError("the second translation of the list statement was not a cache hit");
    return;
  }
  for (auto _ : state) {
    auto program = engine.Translate(statement, no_params);
    benchmark::DoNotOptimize(program);
  }
  state.counters["cache_entries"] = static_cast<double>(engine.cache().size());
  state.counters["cache_bytes"] = static_cast<double>(engine.cache().bytes());
}
BENCHMARK(BM_ListStatementTranslateCached)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

// ---- the list over 100,000 documents -----------------------------------------------------------

void ReportRows(benchmark::State& state, const Scan& scan) {
  state.counters["rows"] = static_cast<double>(scan.rows);
  benchmark::DoNotOptimize(scan.digest);
}

// Connection::Execute of the list text: cached translation, execution, typed recordset.
void BM_OpenDocumentListThroughLayer(benchmark::State& state) {
  ListFixture& fixture = ListFixture::Get();
  Scan scan;
  for (auto _ : state) scan = ListThroughLayer(fixture.connection(), fixture.statement());
  ReportRows(state, scan);
}
BENCHMARK(BM_OpenDocumentListThroughLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The hand-written query, every column read.
void BM_OpenDocumentListHandWritten(benchmark::State& state) {
  ListFixture& fixture = ListFixture::Get();
  if (!fixture.mismatch().empty()) {
    state.SkipWithError(("the hand-written query differs from the layer: " + fixture.mismatch()).c_str());
    return;
  }
  Scan scan;
  for (auto _ : state) scan = ReadEveryColumn(fixture.raw(), kHandWritten);
  ReportRows(state, scan);
}
BENCHMARK(BM_OpenDocumentListHandWritten)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The hand-written query kept in rows of typed values, as the recordset holds them: the least
// any client-side recordset costs on top of the reads.
void BM_OpenDocumentListHandWrittenIntoVariants(benchmark::State& state) {
  ListFixture& fixture = ListFixture::Get();
  size_t rows = 0;
  for (auto _ : state) {
    auto table = ReadIntoVariants(fixture.raw(), kHandWritten);
    rows = table.size();
    benchmark::DoNotOptimize(table);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenDocumentListHandWrittenIntoVariants)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The layer's translation run directly, every column read: the cost of the translated text's
// shape (derived tables) without the layer's conversions.
void BM_OpenDocumentListTranslatedRaw(benchmark::State& state) {
  ListFixture& fixture = ListFixture::Get();
  Scan scan;
  for (auto _ : state) scan = ReadEveryColumn(fixture.raw(), fixture.translated());
  ReportRows(state, scan);
}
BENCHMARK(BM_OpenDocumentListTranslatedRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same on a ledger without documents: what every call costs besides its rows (cache lookup,
// preparing the translated text, recordset), against preparing and stepping the hand-written text.
void BM_OpenDocumentListEmptyLedger(benchmark::State& state) {
  ListFixture& fixture = ListFixture::Get(0);
  const bool layer = state.range(0) == 1;
  Scan scan;
  for (auto _ : state) {
    scan = layer ? ListThroughLayer(fixture.connection(), fixture.statement())
                 : ReadEveryColumn(fixture.raw(), kHandWritten);
  }
  state.SetLabel(layer ? "through the layer" : "hand-written");
  ReportRows(state, scan);
}
BENCHMARK(BM_OpenDocumentListEmptyLedger)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The three in turn within each iteration, so that all see the same load of the machine. The
// iteration time is the layer's; the counters give the best time of each and the ratios of the
// best times: `ratio` against the hand-written reads (the target is at most 1.10), and
// `ratio_vs_rows` against the hand-written query kept in typed rows, which is the least a
// client-side recordset costs.
void BM_OpenDocumentListLayerVsHandWritten(benchmark::State& state) {
  ListFixture& fixture = ListFixture::Get();
  if (!fixture.mismatch().empty()) {
    state.SkipWithError(("the hand-written query differs from the layer: " + fixture.mismatch()).c_str());
    return;
  }
  double best_layer = 1e300;
  double best_hand = 1e300;
  double best_rows = 1e300;
  Scan layer_scan;
  Scan hand_scan;
  size_t kept_rows = 0;
  for (auto _ : state) {
    const auto layer_start = Clock::now();
    layer_scan = ListThroughLayer(fixture.connection(), fixture.statement());
    const auto hand_start = Clock::now();
    hand_scan = ReadEveryColumn(fixture.raw(), kHandWritten);
    const auto rows_start = Clock::now();
    {
      auto table = ReadIntoVariants(fixture.raw(), kHandWritten);
      kept_rows = table.size();
      benchmark::DoNotOptimize(table);
    }
    const auto rows_end = Clock::now();
    const double layer_seconds = std::chrono::duration<double>(hand_start - layer_start).count();
    state.SetIterationTime(layer_seconds);
    best_layer = std::min(best_layer, layer_seconds);
    best_hand = std::min(best_hand, std::chrono::duration<double>(rows_start - hand_start).count());
    best_rows = std::min(best_rows, std::chrono::duration<double>(rows_end - rows_start).count());
  }
  if (layer_scan.rows != hand_scan.rows || kept_rows != hand_scan.rows) {
    state.SkipWithError("the layer and the hand-written query return different row counts");
    return;
  }
  ReportRows(state, layer_scan);
  state.counters["layer_ms"] = best_layer * 1e3;
  state.counters["hand_ms"] = best_hand * 1e3;
  state.counters["hand_rows_ms"] = best_rows * 1e3;
  state.counters["ratio"] = best_layer / best_hand;
  state.counters["ratio_vs_rows"] = best_layer / best_rows;
}
BENCHMARK(BM_OpenDocumentListLayerVsHandWritten)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

/// The list `statement` through the layer and `other` (the same rows another way) run in turn
/// within each iteration, so that both see the same load of the machine. The iteration time is
/// the layer's; the counters give the best time of each (`layer_ms`, `other_counter`) and
/// `ratio` of the best times.
void LayerInTurnWith(benchmark::State& state, davuz::db::Connection& connection, const std::string& statement,
                     const std::function<Scan()>& other, const char* other_counter) {
  double best_layer = 1e300;
  double best_other = 1e300;
  Scan layer_scan;
  Scan other_scan;
  for (auto _ : state) {
    const auto layer_start = Clock::now();
    layer_scan = ListThroughLayer(connection, statement);
    const auto other_start = Clock::now();
    other_scan = other();
    const auto other_end = Clock::now();
    const double layer_seconds = std::chrono::duration<double>(other_start - layer_start).count();
    state.SetIterationTime(layer_seconds);
    best_layer = std::min(best_layer, layer_seconds);
    best_other = std::min(best_other, std::chrono::duration<double>(other_end - other_start).count());
  }
  if (layer_scan.rows != other_scan.rows || layer_scan.rows == 0) {
    state.SkipWithError("the two sides return different row counts");
    return;
  }
  ReportRows(state, layer_scan);
  state.counters["layer_ms"] = best_layer * 1e3;
  state.counters[other_counter] = best_other * 1e3;
  state.counters["ratio"] = best_layer / best_other;
}

// The layer's translation of the same list run through sqlite3 on the same file, in turn with
// the layer within each iteration: what the recordset and the layer's conversions cost on top
// of SQLite executing the layer's own text (target at most 1.2). Best times, as above.
void BM_OpenDocumentListLayerVsTranslated(benchmark::State& state) {
  ListFixture& fixture = ListFixture::Get();
  LayerInTurnWith(
      state, fixture.connection(), fixture.statement(),
      [&] { return ReadEveryColumn(fixture.raw(), fixture.translated()); }, "translated_ms");
}
BENCHMARK(BM_OpenDocumentListLayerVsTranslated)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// ---- one partner's list at 10,000, 100,000 and 1,000,000 documents ------------------------------

/// Documents per partner in these ledgers: the partner's list has the same rows at every size.
constexpr int kDocumentsPerPartner = 50;

/// The list of one partner of kind `bill_type` (the payable kinds on the payable side), named by
/// the caller's filter as the verification screen names it.
std::string PartnerStatement(int partner, int16_t bill_type = 1, int16_t manner = 0) {
  davuz::selection::OpenDocumentOptions options;
  options.bArp = bill_type != 2 && bill_type != 6 && bill_type != -6;
  options.iBillType = bill_type;
  options.iCheckType = 0;
  options.iCheckmanner = manner;
  options.sFilter = "b.FCustomer=" + std::to_string(partner);
  return davuz::selection::BuildOpenDocumentSql(options, davuz::selection::OpenDocumentContext{});
}

/// The lists whose plans are checked: every kind by document, and the association list.
struct ListKind {
  int16_t bill_type;
  int16_t manner;
};
constexpr ListKind kPlannedKinds[] = {{1, 0}, {2, 0}, {5, 0}, {-5, 0}, {6, 0}, {-6, 0}, {1, 2}};

/// The hand-written plain-join list of the partner given as `partner` (a number or ?1).
std::string PartnerHandWritten(const std::string& partner) {
  std::string sql = kHandWritten;
  sql.insert(sql.find("ORDER BY"), "  AND b.FCustomer = " + partner + "\n");
  return sql;
}

/// The ledger of `documents` documents with one partner per kDocumentsPerPartner of them, the
/// list of the partner in the middle, the hand-written query prepared once, and what SQLite plans.
class PartnerFixture {
 public:
  static PartnerFixture& Get(int documents) { return davuz::bench::MadeOnce<PartnerFixture>(documents); }

  explicit PartnerFixture(int documents)
      : list_(ListFixture::Get(documents, documents / kDocumentsPerPartner)),
        partner_(davuz::bench::kBenchCustomerBase + documents / kDocumentsPerPartner / 2),
        statement_(PartnerStatement(partner_)),
        hand_(list_.raw(), PartnerHandWritten("?1")) {
    mismatch_ = list_.Compare(statement_, PartnerHandWritten(std::to_string(partner_)));
    // Every kind's plan seeks the partner's documents by its index and materialises no derived
    // table; plan_ keeps the first that does not, or the plan of the benchmarked list.
    for (const ListKind& kind : kPlannedKinds) {
      const std::string plan = Plan(PartnerStatement(partner_, kind.bill_type, kind.manner));
      if (!SeeksPartner(plan)) {
        plan_ = "bill type " + std::to_string(kind.bill_type) + ", manner " + std::to_string(kind.manner) + ": " + plan;
        return;
      }
    }
    plan_ = Plan(statement_);
  }

  davuz::db::Connection& connection() { return list_.connection(); }
  const std::string& statement() const { return statement_; }
  const std::string& mismatch() const { return mismatch_; }
  const std::string& plan() const { return plan_; }
  /// True when every kind's list looks the partner's documents up by its index.
  bool PlanSeeksPartner() const { return SeeksPartner(plan_); }

  /// The prepared hand-written query for the partner, every column read.
  Scan HandWritten() {
    sqlite3_bind_int(hand_.stmt, 1, partner_);
    Scan scan;
    const int columns = sqlite3_column_count(hand_.stmt);
    while (sqlite3_step(hand_.stmt) == SQLITE_ROW) {
      for (int col = 0; col < columns; ++col) {
        if (sqlite3_column_type(hand_.stmt, col) == SQLITE_TEXT) {
          scan.digest += static_cast<uint64_t>(sqlite3_column_bytes(hand_.stmt, col));
        } else {
          scan.digest += static_cast<uint64_t>(sqlite3_column_int64(hand_.stmt, col));
        }
      }
      ++scan.rows;
    }
    sqlite3_reset(hand_.stmt);
    return scan;
  }

 private:
  /// SQLite's plan of the translation of `statement`, its steps separated by "; ".
  std::string Plan(const std::string& statement) {
    const std::string translated = list_.raw_engine().Translate(statement, {})->steps.at(0).sql;
    Statement plan(list_.raw(), "EXPLAIN QUERY PLAN " + translated);
    std::string steps;
    while (sqlite3_step(plan.stmt) == SQLITE_ROW) {
      steps += reinterpret_cast<const char*>(sqlite3_column_text(plan.stmt, 3));
      steps += "; ";
    }
    return steps;
  }

  /// The partner's documents looked up by its index, no derived table materialised.
  static bool SeeksPartner(const std::string& plan) {
    return plan.find("IX_t_RP_Contact_FCustomer") != std::string::npos && plan.find("MATERIALIZE") == std::string::npos;
  }

  ListFixture& list_;
  int partner_;
  std::string statement_;
  Statement hand_;
  std::string mismatch_;
  std::string plan_;
};

// NewBillCheck.getlist's statement for one partner through db::Connection (its translation and
// prepared statement reused, as every call of one shape reuses them) and the hand-written
// plain-join query prepared once, in turn within each iteration; the rows are compared row by
// row first. Counters: best times and `ratio` of the best times (target at most 2, the same at
// every ledger size). The 1,000,000-document ledger is built (a minute or two) and cached only
// when its benchmark runs.
void BM_PartnerListLayerVsPlainJoin(benchmark::State& state) {
  PartnerFixture& fixture = PartnerFixture::Get(static_cast<int>(state.range(0)));
  if (!fixture.mismatch().empty()) {
    state.SkipWithError(("the plain-join query differs from the layer: " + fixture.mismatch()).c_str());
    return;
  }
  if (!fixture.PlanSeeksPartner()) {
    state.SkipWithError(("a list does not seek the partner's documents: " + fixture.plan()).c_str());
    return;
  }
  LayerInTurnWith(state, fixture.connection(), fixture.statement(), [&] { return fixture.HandWritten(); }, "hand_ms");
}
BENCHMARK(BM_PartnerListLayerVsPlainJoin)
    ->ArgName("documents")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
