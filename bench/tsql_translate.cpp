// Speed of the T-SQL dialect layer: translating the open-document list of the selection cold
// (parse, resolve, type, print) and from the translation cache (a lookup), and running it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/sqlite/tsql_engine_impl.h"
#include "db/sqlite/tsql_translator.h"
#include "schema/ledger_schema.h"

namespace {

using davuz::db::sqlite::TsqlEngineImpl;

// The receivable-documents list as the selection builds it (by document, receivable side).
const char* const kOpenDocumentList = R"sql(Select * from (
 select b.FID,b.FCurrencyID,b.FExchangeRate,
 (case b.FIsinit when 1 then beg.FRemainAmount else b.FAmount end)FAmount,(case b.FIsinit when 1 then beg.FRemainAmountFor else b.FAmountFor end)FAmountFor,b.FBillID,
 b.FRemainAmount,b.FRemainAmountFor,
 b.FDate,b.FNumber,c.FOperator,isnull(c.FScale,0) FScale,
 b.FCustomer,b.FDepartment,b.FEmployee, b.FType,
 b.FItemClassID,b.FRPBillID,b.FPre,b.FIsInit, b.FBegID,
 c.FName FCurrencyName,
 i2.FName FDepartmentName,
 i3.FName FEmployeeName,b.FCheckType , b.FInvoiceID, 
 b.FR5Import,b.FStatus, 
 (case b.FType when 3 then isnull(b.FContractNo,isnull(y.FContractNo,''))
  when 13 then  isnull(b.FContractNo,isnull(y.FContractNo,''))
  when 4 then  isnull(b.FContractNo,isnull(y.FContractNo,''))
  when 14 then  isnull(b.FContractNo,isnull(y.FContractNo,''))
  else isnull(b.fcontractno,'') end) FContractNo, 
 isnull(i.FName,'') FCustomerName, 
 b.FExplanation FNote,
 (case b.FType when 3 then s.FOrderNumber when 13 then s.FOrderNumber
  when 1 then r.FOrderNumber when 11 then r.FOrderNumber end)FOrderNumber,
 (case b.FIsInit when 1 then beg.FFincDate else (case b.FType when 3 then s.FFincDate when 13 then s.FFincDate
  when 1 then r.FFincDate when 11 then r.FFIncDate end) end) FFincDate,
 (case b.FType when 3 then '销售发票' when 13  then '销售发票'  when 1 then '其它应收单' when 11 then '其它应收单'end)FBillTypeName,
 (case b.FType when 3 then s.FPreparerName when 13 then s.FPreparerName 
 when 1 then r.FPreparerName when 11 then r.FPreparerName end)FPreparerName,
 (case b.FType when 3 then s.FCheckName when 13 then s.FCheckName 
 when 1 then r.FCheckName when 11 then r.FCheckName end)FCheckName, 
 v.FName FVoucherName,v.FNumber FVoucherNumber 
 from t_rp_contact b 
 left join t_rpbegData beg on b.FBegID=beg.FID 
 left join t_currency c on b.FCurrencyID=c.FCurrencyID 
 left join t_item i on b.FCustomer=i.FItemID 
 left join t_item i2 on b.FDepartment=i2.FItemID
 left join t_item i3 on b.FEmployee=i3.FItemID
 Left join (select v1.FVoucherID,v1.FNumber,v2.Fname FName from t_voucher v1 inner join t_vouchergroup v2 on v1.FGroupid=v2.fgroupid)v on b.FVoucherID=v.FVoucherID 
 left join (select y1.FInterID,y2.FContractNo from ICSale y1 left join t_rpContract y2 on y1.FContractID=y2.FContractID)y on b.FInvoiceID=y.FInterID
 left outer join (select x2.FBillID,x2.FFincDate, ''FOrderNumber,x1.FName FPreparerName,x3.FName FCheckName 
 from t_rp_arpbill  x2 
 Left join t_user x1 on x2.FPreparer=x1.FUserID
 Left join t_user x3 on x2.FChecker=x3.FUserID)r
 on b.FRPBillID=r.FBillID 
 left outer join (select x2.FInterID,x2.FFincDate,
(case x2.FSubSystemID when 1 then '' else x4.FBillNo end)FOrderNumber,
 x1.FName FPreparerName,x3.FName FCheckName 
 from ICSale  x2 
 left join (select FInterID,FBillNo from SEOrder) x4 on x2.FRelationInterID=x4.FInterID
 Left join t_user x1 on x2.FBillerID=x1.FUserID
 Left join t_user x3 on x2.FCheckerID=x3.FUserID)s
 on b.FInvoiceID=s.FInterID 
 where 1=1 
 and b.FType in(3,13,1,11) 
 and b.FCheckType in(0,1) 
 and b.FID not in(select FID from t_rp_ARBillOfSH)  
 and ((b.FRemainAmountFor<>0 and b.FAmountFor<>0) or (b.FAmountFor=0 and b.FType in(3,4,13,14) and (b.FID not in(select FContactID from t_RP_NewCheckInfo)))) 
 and  (b.FStatus & 1)=1 
 and  (b.FStatus & 16)=0 
)x order by FCustomerName,FDate,FNumber,FContractNo,FOrderNumber,FFincDate,FBillTypeName,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FDepartmentName,FEmployeeName,FPreparerName,FCheckName,FVoucherNumber,FStatus)sql";

// One in-memory ledger with its schema and an engine on it.
struct Ledger {
  sqlite3* db = nullptr;
  std::unique_ptr<TsqlEngineImpl> engine;

  explicit Ledger(int documents) {
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) throw std::runtime_error("cannot open");
    engine = std::make_unique<TsqlEngineImpl>(db);  // registers TSQLCI, which the DDL names
    for (const std::string& ddl : davuz::schema::SqliteDdl()) {
      if (sqlite3_exec(db, ddl.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    }
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int id = 1; id <= documents; ++id) {
      std::string sql =
          "INSERT INTO t_RP_Contact (FID, FRP, FType, FPre, FIsInit, FDate, FNumber, FItemClassID, "
          "FCustomer, FCurrencyID, FExchangeRate, FAmount, FAmountFor, FRemainAmount, FRemainAmountFor, "
          "FStatus, FCheckType, FRPBillID) VALUES (" +
          std::to_string(id) + ", 1, " + (id % 2 ? "1" : "3") + ", 0, 0, '2024-01-05 00:00:00', 'QT" +
          std::to_string(id) + "', 1, " + std::to_string(100 + id % 50) + ", 1, 1, 100, 100, " +
          (id % 3 ? "40.25" : "0") + ", " + (id % 3 ? "40.25" : "0") + ", 1, 0, " + std::to_string(id) + ")";
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  ~Ledger() {
    engine.reset();
    sqlite3_close(db);
  }
};

void BM_TranslateCold(benchmark::State& state) {
  Ledger ledger(0);
  std::vector<davuz::db::sqlite::TsqlType> no_params;
  ledger.engine->catalog().CheckSchemaVersion();
  for (auto _ : state) {
    auto program = davuz::db::sqlite::TranslateBatch(ledger.engine->catalog(), kOpenDocumentList, no_params);
    benchmark::DoNotOptimize(program);
  }
  state.counters["statement_bytes"] = static_cast<double>(std::string(kOpenDocumentList).size());
}
BENCHMARK(BM_TranslateCold)->Unit(benchmark::kMicrosecond);

void BM_TranslateCached(benchmark::State& state) {
  Ledger ledger(0);
  std::vector<davuz::Variant> no_params;
  ledger.engine->catalog().CheckSchemaVersion();
  // Other statements in the cache, so that the lookup hashes (small maps are scanned).
  for (int n = 0; n < 200; ++n)
    ledger.engine->Translate("select FID from t_rp_contact where FID = " + std::to_string(n), no_params);
  ledger.engine->Translate(kOpenDocumentList, no_params);
  for (auto _ : state) {
    auto program = ledger.engine->Translate(kOpenDocumentList, no_params);
    benchmark::DoNotOptimize(program);
  }
}
BENCHMARK(BM_TranslateCached)->Unit(benchmark::kMicrosecond);

// The same statement with other numbers (a document id): a template of its shape is filled in.
void BM_TranslateSameShape(benchmark::State& state) {
  Ledger ledger(0);
  std::vector<davuz::Variant> no_params;
  ledger.engine->catalog().CheckSchemaVersion();
  const std::string head = "select FAmountFor,FAmount from t_rp_contact where FID=";
  ledger.engine->Translate(head + "1", no_params);
  int64_t n = 2;
  for (auto _ : state) {
    auto program = ledger.engine->Translate(head + std::to_string(n++), no_params);
    benchmark::DoNotOptimize(program);
  }
}
BENCHMARK(BM_TranslateSameShape)->Unit(benchmark::kMicrosecond);

void BM_TranslateSameShapeColdText(benchmark::State& state) {
  Ledger ledger(0);
  std::vector<davuz::Variant> no_params;
  ledger.engine->catalog().CheckSchemaVersion();
  const std::string head = "select FAmountFor,FAmount from t_rp_contact where FID=";
  std::vector<davuz::db::sqlite::TsqlType> no_types;
  int64_t n = 2;
  for (auto _ : state) {
    auto program = davuz::db::sqlite::TranslateBatch(ledger.engine->catalog(), head + std::to_string(n++), no_types);
    benchmark::DoNotOptimize(program);
  }
}
BENCHMARK(BM_TranslateSameShapeColdText)->Unit(benchmark::kMicrosecond);

// The cache stays within its bounds when more distinct texts pass than it holds (here texts of
// one shape: each costs a template fill and an entry of its own).
void BM_TranslateManyDistinct(benchmark::State& state) {
  Ledger ledger(0);
  std::vector<davuz::Variant> no_params;
  ledger.engine->catalog().CheckSchemaVersion();
  int64_t n = 0;
  for (auto _ : state) {
    std::string sql = "select FID, FNumber from t_rp_contact where FID = " + std::to_string(n++);
    auto program = ledger.engine->Translate(sql, no_params);
    benchmark::DoNotOptimize(program);
  }
  state.counters["cache_entries"] = static_cast<double>(ledger.engine->cache().size());
  state.counters["cache_max_entries"] = static_cast<double>(ledger.engine->cache().max_entries());
  state.counters["cache_bytes"] = static_cast<double>(ledger.engine->cache().bytes());
}
BENCHMARK(BM_TranslateManyDistinct)->Unit(benchmark::kMicrosecond);

// The list over a ledger of documents through the layer, and the same query written by hand
// for SQLite (what the translation prints, prepared directly).
void BM_OpenDocumentListThroughLayer(benchmark::State& state) {
  Ledger ledger(static_cast<int>(state.range(0)));
  std::vector<davuz::Variant> no_params;
  size_t rows = 0;
  for (auto _ : state) {
    auto result = ledger.engine->Execute(kOpenDocumentList, no_params, nullptr, nullptr);
    rows = result.result_sets.at(0).rows.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenDocumentListThroughLayer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenDocumentListHandWritten(benchmark::State& state) {
  Ledger ledger(static_cast<int>(state.range(0)));
  std::vector<davuz::Variant> no_params;
  std::string sql = ledger.engine->Translate(kOpenDocumentList, no_params)->steps.at(0).sql;
  size_t rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(ledger.db, sql.c_str(), -1, &stmt, nullptr);
    // Materialised as a recordset would be, by storage class (no T-SQL typing).
    std::vector<std::vector<davuz::Variant>> table;
    int ncols = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<davuz::Variant> row;
      row.reserve(static_cast<size_t>(ncols));
      for (int c = 0; c < ncols; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_INTEGER: row.emplace_back(static_cast<int32_t>(sqlite3_column_int64(stmt, c))); break;
          case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt, c)); break;
          case SQLITE_NULL: row.push_back(davuz::Variant::Null()); break;
          default: row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
        }
      }
      table.push_back(std::move(row));
    }
    rows = table.size();
    sqlite3_finalize(stmt);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenDocumentListHandWritten)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
