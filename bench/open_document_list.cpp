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
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_ledger.h"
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

// The same list as one would write it for SQLite by hand: the derived tables of the T-SQL text
// become plain left joins on the same keys (ICSale once for the contract and the order number,
// t_rp_BegData instead of its view), isnull becomes ifnull/coalesce, and the computed text sort
// keys name the file's collation, as its columns do. Same columns, rows and order.
constexpr const char* kHandWritten = R"sql(
SELECT b.FID, b.FCurrencyID, b.FExchangeRate,
       CASE b.FIsInit WHEN 1 THEN beg.FRemainAmount ELSE b.FAmount END AS FAmount,
       CASE b.FIsInit WHEN 1 THEN beg.FRemainAmountFor ELSE b.FAmountFor END AS FAmountFor,
       b.FBillID, b.FRemainAmount, b.FRemainAmountFor, b.FDate, b.FNumber,
       c.FOperator, ifnull(c.FScale, 0) AS FScale,
       b.FCustomer, b.FDepartment, b.FEmployee, b.FType, b.FItemClassID, b.FRPBillID, b.FPre, b.FIsInit, b.FBegID,
       c.FName AS FCurrencyName, dep.FName AS FDepartmentName, emp.FName AS FEmployeeName,
       b.FCheckType, b.FInvoiceID, b.FR5Import, b.FStatus,
       CASE WHEN b.FType IN (3, 13, 4, 14) THEN coalesce(b.FContractNo, ct.FContractNo, '')
            ELSE ifnull(b.FContractNo, '') END AS FContractNo,
       ifnull(cust.FName, '') AS FCustomerName,
       b.FExplanation AS FNote,
       CASE WHEN b.FType IN (3, 13) THEN CASE WHEN s.FSubSystemID = 1 THEN '' ELSE so.FBillNo END
            WHEN b.FType IN (1, 11) AND r.FBillID IS NOT NULL THEN '' END AS FOrderNumber,
       CASE WHEN b.FIsInit = 1 THEN beg.FFincDate
            WHEN b.FType IN (3, 13) THEN s.FFincDate
            WHEN b.FType IN (1, 11) THEN r.FFincDate END AS FFincDate,
       CASE WHEN b.FType IN (3, 13) THEN '销售发票' WHEN b.FType IN (1, 11) THEN '其它应收单' END AS FBillTypeName,
       CASE WHEN b.FType IN (3, 13) THEN s_biller.FName WHEN b.FType IN (1, 11) THEN r_preparer.FName END AS FPreparerName,
       CASE WHEN b.FType IN (3, 13) THEN s_checker.FName WHEN b.FType IN (1, 11) THEN r_checker.FName END AS FCheckName,
       vg.FName AS FVoucherName, v.FNumber AS FVoucherNumber
FROM t_RP_Contact b
LEFT JOIN t_rp_BegData beg ON beg.FInterID = b.FBegID
LEFT JOIN t_Currency c ON c.FCurrencyID = b.FCurrencyID
LEFT JOIN t_Item cust ON cust.FItemID = b.FCustomer
LEFT JOIN t_Item dep ON dep.FItemID = b.FDepartment
LEFT JOIN t_Item emp ON emp.FItemID = b.FEmployee
LEFT JOIN t_Voucher v ON v.FVoucherID = b.FVoucherID
LEFT JOIN t_VoucherGroup vg ON vg.FGroupID = v.FGroupID
LEFT JOIN ICSale s ON s.FInterID = b.FInvoiceID
LEFT JOIN t_rpContract ct ON ct.FContractID = s.FContractID
LEFT JOIN SEOrder so ON so.FInterID = s.FRelationInterID
LEFT JOIN t_User s_biller ON s_biller.FUserID = s.FBillerID
LEFT JOIN t_User s_checker ON s_checker.FUserID = s.FCheckerID
LEFT JOIN t_rp_ARPBill r ON r.FBillID = b.FRPBillID
LEFT JOIN t_User r_preparer ON r_preparer.FUserID = r.FPreparer
LEFT JOIN t_User r_checker ON r_checker.FUserID = r.FChecker
WHERE b.FType IN (3, 13, 1, 11)
  AND b.FCheckType IN (0, 1)
  AND b.FID NOT IN (SELECT FID FROM t_rp_ARBillOfSH)
  AND ((b.FRemainAmountFor <> 0 AND b.FAmountFor <> 0)
       OR (b.FAmountFor = 0 AND b.FType IN (3, 4, 13, 14)
           AND b.FID NOT IN (SELECT FContactID FROM t_RP_NewCheckInfo)))
  AND (b.FStatus & 1) = 1
  AND (b.FStatus & 16) = 0
ORDER BY FCustomerName COLLATE TSQLCI, b.FDate, b.FNumber, FContractNo COLLATE TSQLCI, FOrderNumber COLLATE TSQLCI,
         FFincDate, FBillTypeName COLLATE TSQLCI, 4, 5, b.FRemainAmount, b.FRemainAmountFor, dep.FName, emp.FName,
         FPreparerName COLLATE TSQLCI, FCheckName COLLATE TSQLCI, v.FNumber, b.FStatus
)sql";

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
  for (const std::vector<Variant>& row : recordset->Rows()) {
    for (const Variant& value : row) scan.digest += static_cast<uint64_t>(value.type());
    ++scan.rows;
  }
  return scan;
}

/// One ledger file with a layer connection and a raw SQLite handle on it; built once per run.
class ListFixture {
 public:
  /// The fixture of a ledger of `documents` documents (the same one for every benchmark).
  static ListFixture& Get(int documents = kDocuments) {
    static std::map<int, std::unique_ptr<ListFixture>> fixtures;
    std::unique_ptr<ListFixture>& fixture = fixtures[documents];
    if (!fixture) fixture = std::make_unique<ListFixture>(documents);
    return *fixture;
  }

  explicit ListFixture(int documents);

  const std::string& path() const { return path_; }
  davuz::db::Connection& connection() { return *connection_; }
  sqlite3* raw() { return raw_.get(); }
  davuz::db::sqlite::TsqlEngineImpl& raw_engine() { return *raw_engine_; }
  const std::string& statement() const { return statement_; }
  const std::string& translated() const { return translated_; }
  /// Empty when the hand-written query gives the layer's rows in the layer's order.
  const std::string& mismatch() const { return mismatch_; }

 private:
  struct HandleCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };

  void Open(int documents) {
    davuz::bench::LedgerShape shape;
    shape.documents = documents;
    path_ = davuz::bench::LedgerFile(shape);
    statement_ = ListStatement();
    connection_ = davuz::db::Connection::Create();
    connection_->Open(davuz::bench::LedgerConnectionString(path_));
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(handle);
      throw std::runtime_error("cannot open " + path_);
    }
    raw_.reset(handle);
    // The file's text columns name TSQLCI: the raw handle needs the collation registered.
    raw_engine_ = std::make_unique<davuz::db::sqlite::TsqlEngineImpl>(raw_.get());
    raw_engine_->catalog().CheckSchemaVersion();
    translated_ = raw_engine_->Translate(statement_, {})->steps.at(0).sql;
    mismatch_ = Compare();
  }

  // Row by row: the same documents in the same order, and the same texts and NULLs.
  std::string Compare() {
    davuz::foundation::RecordsetPtr layer = connection_->Execute(statement_);
    const auto& layer_rows = layer->Rows();
    Statement hand(raw_.get(), kHandWritten);
    if (sqlite3_column_count(hand.stmt) != layer->FieldCount() || layer->FieldCount() != kListColumns) {
      return "column count differs";
    }
    size_t row_idx = 0;
    while (sqlite3_step(hand.stmt) == SQLITE_ROW) {
      if (row_idx >= layer_rows.size()) return "the hand-written query returns more rows";
      const std::vector<Variant>& row = layer_rows[row_idx];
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

  std::string path_;
  std::string statement_;
  std::string translated_;
  std::string mismatch_;
  davuz::db::ConnectionPtr connection_;
  std::unique_ptr<sqlite3, HandleCloser> raw_;
  std::unique_ptr<davuz::db::sqlite::TsqlEngineImpl> raw_engine_;
};

ListFixture::ListFixture(int documents) { Open(documents); }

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
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(ListFixture::Get().path().c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(handle);
    state.SkipWithError("cannot open the ledger");
    return;
  }
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(handle, sqlite3_close_v2);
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

}  // namespace
