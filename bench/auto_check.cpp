// Benchmarks of the automatic verification: AutoCheck of one partner with 10,000 open documents
// against a baseline that reads the same candidates and issues the same writes by hand (prepared
// statements, one transaction), and the run over 1,000 partners of 100 documents each, reported
// in documents per second. Each iteration works on a fresh copy of one prepared ledger.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "automatic/auto_check.h"
#include "automatic/partner_run.h"
#include "bench/bench_copies.h"
#include "bench/bench_ledger.h"
#include "component/new_bill_check.h"
#include "component/register_components.h"
#include "foundation/vocabulary.h"
#include "platform/component_registry.h"
#include "schema/installation_rows.h"
#include "schema/ledger_file.h"

namespace davuz {
namespace {

using bench::ledger_detail::Check;
using bench::ledger_detail::Exec;
using bench::ledger_detail::Insert;

constexpr int kBigPartner = 501;
constexpr int kBigDocuments = 10000;
constexpr int kRunPartnerBase = 10000;  // partners 10001 .. 11000
constexpr int kRunPartners = 1000;
constexpr int kRunDocuments = 100;

/// Amount in cents of document `k` of a partner: invoices a little larger than receipts, so
/// the net balance stays on the invoices and the newest of them keep it.
int64_t AmountOf(int k) { return k % 2 == 0 ? 10000 + (k % 7) * 100 : 9000 + (k % 5) * 100; }

/// The prepared ledger and the copies the iterations work on.
struct AutoLedger {
  bench::LedgerCopies copies{"auto"};

  AutoLedger() {
    bench::TemplateLedger db(copies.TemplatePath());
    Exec(db.get(), "BEGIN");
    Insert sale(db.get(), "insert into ICSale (FInterID,FBillNo,FArApStatus,FCustID,FDate,FCurrencyID,FExchangeRate,"
                          "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values (?,'XS',1,?,?,1,1,?,?,?,?)");
    Insert receipt(db.get(), "insert into t_rp_NewReceiveBill (FBillID,FRP,FPre,FClassTypeID,FStatus,FNumber,FDate,"
                             "FCustomer,FCurrencyID,FExchangeRate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) "
                             "values (?,1,0,1000005,1,'SK',?,?,1,1,?,?,?,?)");
    Insert contact(db.get(), "insert into t_RP_Contact (FID,FYear,FPeriod,FRP,FType,FDate,FFincDate,FNumber,"
                             "FItemClassID,FCustomer,FCurrencyID,FExchangeRate,FAmount,FAmountFor,FRemainAmount,"
                             "FRemainAmountFor,FStatus,FInvoiceID,FBillID) values (?,2026,3,1,?,?,?,'N',1,?,1,1,?,?,?,?,"
                             "1,?,?)");
    int id = 0;
    const auto add_partner = [&](int partner, int documents) {
      for (int k = 1; k <= documents; ++k) {
        ++id;
        const int64_t cents = AmountOf(k);
        const std::string date = bench::ledger_detail::DateText(k / 20);
        const bool invoice = k % 2 == 0;
        if (invoice) {
          sale.Int(id).Int(partner).Text(date).Money(cents).Money(cents).Money(cents).Money(cents).Run();
        } else {
          receipt.Int(id).Text(date).Int(partner).Money(cents).Money(cents).Money(cents).Money(cents).Run();
        }
        contact.Int(id).Int(invoice ? 3 : 5).Text(date).Text(date).Int(partner);
        contact.Money(cents).Money(cents).Money(cents).Money(cents);
        contact.Int(invoice ? id : 0).Int(invoice ? 0 : id).Run();
      }
    };
    add_partner(kBigPartner, kBigDocuments);
    for (int partner = 1; partner <= kRunPartners; ++partner) add_partner(kRunPartnerBase + partner, kRunDocuments);
    Exec(db.get(), "COMMIT");
    component::RegisterComponents();
  }

  /// A fresh copy of the prepared ledger under a name of its own.
  std::string Copy() { return copies.Copy(); }
  static std::string Sdsn(const std::string& path) {
    return "ConnectString={Provider=SQLite;Data Source=" + path + "};UserName=administrator;UserID=" +
           std::to_string(schema::AdministratorUserId) + ";DBMS Name=SQLite;DBMS Version=bench;LANGUAGE=chs;SubID=AR";
  }
};

AutoLedger& Ledger() {
  static AutoLedger ledger;
  return ledger;
}

foundation::DictionaryPtr Selection(int partner) {
  foundation::DictionaryPtr prop = Dictionary::Create();
  prop->Set("CustomerID", Variant(int32_t{partner}));
  prop->Set("FCheckDate", Variant("2026-03-31"));
  prop->Set("CurrencyID", Variant(int32_t{1}));
  return prop;
}

using bench::Prepared;

/// Money as the embedded engine stores it.
Currency MoneyColumn(sqlite3_stmt* stmt, int column) { return Currency::FromRaw(sqlite3_column_int64(stmt, column)); }

/// The baseline: the lock, the candidates of the partner newest first, the decisions, and per
/// document the same reads and writes as the call (the re-read of its remaining amount; for a
/// verified one its ledger row update, its record, the bill updater's reads of an invoice and
/// its bill's flag), prepared once, in one transaction.
void Baseline(const std::string& path, int partner) {
  sqlite3* raw = nullptr;
  Check(raw, sqlite3_open(path.c_str(), &raw), "open " + path);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  Exec(db.get(), "BEGIN IMMEDIATE");
  Exec(db.get(), "update t_rp_LockTable set FInterID=-FInterID");
  Prepared candidates(db.get(), "select b.FRemainAmount,b.FRemainAmountFor,b.FID,b.FType,b.FCheckType from t_rp_contact b "
                                "join t_currency c on b.FCurrencyID=c.FCurrencyID where (b.FType<=6 or (b.FType>=11 and "
                                "b.FType<=16)) and b.FRP=1 and (b.FStatus & 1)=1 and (b.FStatus & 16)=0 and "
                                "b.FRemainAmount<>0 and b.FPre<>1 and b.FCustomer=? and b.FCurrencyID=1 "
                                "order by b.FDate desc,b.FID desc");
  struct Row {
    int id;
    int type;
    Currency remain;
    Currency remain_for;
  };
  std::vector<Row> rows;
  sqlite3_bind_int(candidates.get(), 1, partner);
  Currency net;
  while (sqlite3_step(candidates.get()) == SQLITE_ROW) {
    Row row{sqlite3_column_int(candidates.get(), 2), sqlite3_column_int(candidates.get(), 3),
            MoneyColumn(candidates.get(), 0), MoneyColumn(candidates.get(), 1)};
    net += automatic::Contribution(row.type, row.remain);
    rows.push_back(row);
  }
  candidates.Reset();
  Prepared full(db.get(), "update t_rp_contact set FRemainAmount=0,FRemainAmountFor=0,FDue=0,FStatus=FStatus|4,"
                          "FCheckType=1 where FID=?");
  Prepared partial(db.get(), "update t_rp_contact set FRemainAmount=?,FRemainAmountFor=?,FStatus=FStatus|4,FCheckType=1 "
                             "where FID=?");
  Prepared record(db.get(), "insert into t_RP_NewCheckInfo (FID,FContactID,FCheckDate,FChecker,FItemClassID,FCustomer,"
                            "FCurrencyID,FExchangeRate,FExplanation,FRP,FTransfer,FCheckManer,FCheckAmount,"
                            "FCheckAmountFor) values (1,?,'2026-03-31 00:00:00',16394,1,?,1,1,'auto',1,0,1,?,?)");
  Prepared sale_flag(db.get(), "update ICSale set FArApStatus=FArApStatus|4 where FInterID=(select FInvoiceID from "
                               "t_rp_contact where FID=?)");
  Prepared receipt_flag(db.get(), "update t_rp_newreceivebill set FStatus=FStatus|4 where FBillID=(select FBillID from "
                                  "t_rp_contact where FID=?)");
  // The reads every call makes per document too: the re-read of the remaining amount, and the
  // default bill updater's side and plans of each invoice.
  Prepared reread(db.get(), "select FRemainAmount from t_rp_contact where FID=?");
  Prepared side(db.get(), "select FRP from t_RP_Contact where FID=?");
  Prepared plans(db.get(), "select FID,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor from t_rp_Plan_Ar where "
                           "FOrgID=? order by FDate,FID");
  automatic::AutoCheckSplitter splitter(net);
  for (const Row& row : rows) {
    reread.Int(row.id).Run();
    const automatic::Decision decision = splitter.Next(row.type, row.remain, row.remain_for);
    if (decision.settlement == automatic::Settlement::Keeps) continue;
    if (decision.settlement == automatic::Settlement::Full) {
      full.Int(row.id).Run();
    } else {
      partial.Money(decision.remain_amount).Money(decision.remain_amount_for).Int(row.id).Run();
    }
    record.Int(row.id).Int(partner).Money(decision.check_amount).Money(decision.check_amount_for).Run();
    if (row.type == 3) {
      side.Int(row.id).Run();
      plans.Int(row.id).Run();
    }
    Prepared& flag = row.type == 3 ? sale_flag : receipt_flag;
    flag.Int(row.id).Run();
  }
  Exec(db.get(), "COMMIT");
}

void BM_AutoCheckOnePartnerOf10000Documents(benchmark::State& state) {
  bench::CompareWithBaseline(
      state, Ledger().copies, "autocheck",
      [](const std::string& path) {
        platform::ComponentRegistry::Instance()
            .CreateObjectAs<component::NewBillCheck>("davuzEvoro.NewBillCheck")
            ->AutoCheck(AutoLedger::Sdsn(path), true, Selection(kBigPartner));
        return std::string();
      },
      [](const std::string& path) { Baseline(path, kBigPartner); },
      {"select FID,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FDue from t_RP_Contact order by FID",
       "select FInterID,FArApStatus from ICSale order by FInterID",
       "select FBillID,FStatus from t_rp_NewReceiveBill order by FBillID",
       "select FID,FContactID,FCheckAmount,FCheckAmountFor from t_RP_NewCheckInfo order by FContactID"});
}

void BM_RunOver1000PartnersOf100Documents(benchmark::State& state) {
  AutoLedger& ledger = Ledger();
  double seconds = 0;
  int documents = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = ledger.Copy();
    automatic::PartnerRunOptions options;
    options.check_date = "2026-03-31";
    options.partner_from = kRunPartnerBase + 1;
    options.partner_to = kRunPartnerBase + kRunPartners;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const automatic::PartnerRunSummary summary =
        automatic::RunAutoCheckOverPartners(AutoLedger::Sdsn(path), options);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (summary.Count(automatic::PartnerStatus::Settled) != kRunPartners) {
      state.SkipWithError("not every partner was settled");
      break;
    }
    documents += kRunPartners * kRunDocuments;
  }
  state.counters["documents_per_second"] = seconds > 0 ? documents / seconds : 0;
}

BENCHMARK(BM_AutoCheckOnePartnerOf10000Documents)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RunOver1000PartnersOf100Documents)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace davuz
