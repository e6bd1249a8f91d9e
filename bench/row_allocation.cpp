// Benchmark of the automatic verification by row allocation: DoAutocheck of one partner with
// 2,000 open invoice lines and 2,000 open receipt lines, against a baseline that issues the
// minimal writes of the same result by hand (prepared statements, one transaction). Each
// iteration works on a fresh copy of one prepared ledger.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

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

// This id, the item class and the currency are also written as literals in the SQL texts, both in
// the prepared rows and in the baseline's record insert, so changing the constant alone leaves the
// two sides pointing at different partners.
constexpr int kPartner = 501;
constexpr int kDocuments = 1000;  // per side, two lines each
constexpr int kLines = 2;
// Two lines of 5000 give 10000 per document, and 1000 documents give 10,000,000 on each side.
// Because the sides are equal, every line settles in full. The baseline relies on this when it
// writes 0 as the remaining amount of each record.
constexpr int64_t kLineCents = 5000;

// Fills the template database once, in the constructor. `copies` is a member, so it already exists
// when the body asks for the template path, and the local `db` is gone before anyone can take a
// copy.
struct RowLedger {
  bench::LedgerCopies copies{"rows"};

  RowLedger() {
    bench::TemplateLedger db(copies.TemplatePath());
    // One transaction covers all 8,000 document, line and contact rows; without it SQLite would
    // commit each insert separately.
    Exec(db.get(), "BEGIN");
    Exec(db.get(), "insert into t_Item (FItemID,FItemClassID,FNumber,FName) values (501,1,'C501','Hengda')");
    Insert sale(db.get(), "insert into ICSale (FInterID,FBillNo,FClassTypeID,FArApStatus,FCustID,FItemClassID,FDate,"
                          "FCurrencyID,FExchangeRate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values "
                          "(?,'XS',1000002,1,501,1,?,1,1,?,?,?,?)");
    Insert sale_line(db.get(), "insert into ICSaleEntry (FInterID,FEntryID,FAmountIncludeTax,FStdAmountIncludeTax,"
                               "FRemainAmount,FRemainAmountFor) values (?,?,?,?,?,?)");
    Insert receipt(db.get(), "insert into t_rp_NewReceiveBill (FBillID,FRP,FPre,FClassTypeID,FStatus,FNumber,FDate,"
                             "FItemClassID,FCustomer,FCurrencyID,FExchangeRate,FAmount,FAmountFor,FRemainAmount,"
                             "FRemainAmountFor) values (?,1,0,1000005,1,'SK',?,1,501,1,1,?,?,?,?)");
    Insert receipt_line(db.get(), "insert into t_rp_ARBillOfSH (FBillID,FIndex,FType,FSettleAmount,FSettleAmountFor,"
                                  "FRemainAmount,FRemainAmountFor) values (?,?,5,?,?,?,?)");
    Insert contact(db.get(), "insert into t_RP_Contact (FID,FYear,FPeriod,FRP,FType,FDate,FFincDate,FNumber,"
                             "FItemClassID,FCustomer,FCurrencyID,FExchangeRate,FAmount,FAmountFor,FRemainAmount,"
                             "FRemainAmountFor,FStatus,FInvoiceID,FBillID) values (?,2026,3,1,?,?,?,'N',1,501,1,1,?,?,?,?,"
                             "1,?,?)");
    const int64_t total = kLineCents * kLines;
    // Ids 1 to 1000 are invoices and 1001 to 2000 are receipts. The same number serves as document
    // id and as FID of the contact row, and the baseline counts on that when it addresses both
    // with `doc`.
    for (int doc = 1; doc <= 2 * kDocuments; ++doc) {
      const bool invoice = doc <= kDocuments;
      // Integer arithmetic gives 200 values, 0 to 199, with five documents per side on each:
      // documents 1 to 4 and 1000 get 0, 5 to 9 get 1. Receipts repeat the same values, since 1005
      // % 1000 / 5 is 1 again.
      const std::string date = bench::ledger_detail::DateText(doc % kDocuments / 5);
      if (invoice) {
        sale.Int(doc).Text(date).Money(total).Money(total).Money(total).Money(total).Run();
      } else {
        receipt.Int(doc).Text(date).Money(total).Money(total).Money(total).Money(total).Run();
      }
      for (int line = 1; line <= kLines; ++line) {
        if (invoice) {
          sale_line.Int(doc).Int(line).Money(kLineCents).Money(kLineCents).Money(kLineCents).Money(kLineCents).Run();
        } else {
          receipt_line.Int(doc).Int(line).Money(kLineCents).Money(kLineCents).Money(kLineCents).Money(kLineCents).Run();
        }
      }
      // The bindings run over two statements: eight values here, then the two links and the
      // execution.
      contact.Int(doc).Int(invoice ? 3 : 5).Text(date).Text(date).Money(total).Money(total).Money(total).Money(total);
      // Just one of FInvoiceID and FBillID is set: document 1 gets (1, 0), document 1001 gets (0,
      // 1001). Ids start at 1, so the 0 joins to no document and each contact row shows up on one
      // side only.
      contact.Int(invoice ? doc : 0).Int(invoice ? 0 : doc).Run();
    }
    // Has to come before `db` closes, since SQLite rolls back an open transaction on close and the
    // copies would then lack the rows.
    Exec(db.get(), "COMMIT");
    // Registration hangs on building the ledger, so `Ledger()` must have run before the component
    // is created by name.
    component::RegisterComponents();
  }
  std::string Copy() { return copies.Copy(); }
};

// The function-local static is built on the first call and shared by all later ones, so the
// template is filled once per process.
RowLedger& Ledger() {
  static RowLedger ledger;
  return ledger;
}

// The check manner, check date and user given here recur as literals in the baseline's record
// insert. The result queries don't select those columns, so a difference would go unnoticed; keep
// them in step by hand.
foundation::DictionaryPtr Prop() {
  foundation::DictionaryPtr prop = Dictionary::Create();
  prop->Set("FRP", Variant(int32_t{1}));
  prop->Set("bArp", Variant(true));
  prop->Set("CustomerID", Variant(int32_t{kPartner}));
  prop->Set("FCheckType", Variant(int32_t{0}));
  prop->Set("FCheckManer", Variant(int32_t{1}));
  prop->Set("FCheckDate", Variant("2026-03-31"));
  prop->Set("UserID", Variant(int32_t{16394}));
  prop->Set("DateFrom", Variant("2020-01-01"));
  prop->Set("DateTo", Variant("2030-12-31"));
  prop->Set("ItemClassID", Variant(int32_t{1}));
  prop->Set("CurrencyID", Variant(int32_t{1}));
  return prop;
}

using bench::Prepared;

/// The same result written by hand: the lock, both sides' open lines read, and per document
/// its record, per line its entry and its line update, per document its ledger row and
/// header updates, then the log row and the credit notice.
void Baseline(const std::string& path) {
  sqlite3* raw = nullptr;
  Check(raw, sqlite3_open(path.c_str(), &raw), "open " + path);
  // Declared ahead of the statements, so they are finalized first on leaving the function;
  // sqlite3_close refuses to close a connection that still has unfinalized statements.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  db::sqlite::TsqlEngine engine(db.get());  // the ledger's collation and functions
  // IMMEDIATE takes the write lock at the start instead of at the first update.
  Exec(db.get(), "BEGIN IMMEDIATE");
  Exec(db.get(), "update t_rp_LockTable set FInterID=-FInterID");
  Prepared debit(db.get(), "select b.FID,c.FEntryID,c.FRemainAmount from icsaleEntry c join icsale a on "
                           "c.FInterID=a.FInterID join t_rp_contact b on c.FInterID=b.FInvoiceID where b.FCustomer=? "
                           "and c.FRemainAmountFor<>0 order by b.FDate,b.FType,b.FNumber");
  Prepared credit(db.get(), "select b.FID,c.FIndex,c.FRemainAmount from t_rp_arbillofsh c join t_rp_newReceivebill a "
                            "on c.FBillID=a.FBillID join t_rp_contact b on c.FBillID=b.FBillID where b.FCustomer=? and "
                            "c.FRemainAmountFor<>0 order by b.FDate,b.FType,b.FNumber");
  // Both reads must precede the updates: afterwards FRemainAmountFor is 0 and the filter would
  // find no lines. The loop below takes its ids and amounts from the constants, not from these
  // rows.
  debit.Int(kPartner).Run();
  credit.Int(kPartner).Run();
  Prepared record(db.get(), "insert into t_RP_NewCheckInfo (FID,FContactID,FBillID,FType,FIsInit,FCheckType,"
                            "FCheckManer,FCheckDate,FChecker,FItemClassID,FCustomer,FCurrencyID,FExchangeRate,"
                            "FExplanation,FRP,FTransfer,FCheckAmount,FCheckAmountFor,FRemainAmount,FRemainAmountFor) "
                            "values (1,?,?,?,0,0,1,'2026-03-31 00:00:00',16394,1,501,1,1,'auto',1,0,?,?,0,0)");
  Prepared entry(db.get(), "insert into t_rp_checkentry (FInterID,FID,FContactID,FBillID,FType,FIsInit,FEntryID,"
                           "FCheckAmount,FCheckAmountFor,FCheckQuantity,FAmount_SRC,FAmountFor_SRC,FQty_SRC) values "
                           "(?,1,?,?,?,0,?,?,?,0,?,?,0)");
  Prepared sale_line(db.get(), "update icsaleEntry set FCheckQty=FCheckQty+0,FRemainQty=FRemainQty-0,FCheckAmount="
                               "FCheckAmount+?,FCheckAmountFor=FCheckAmountFor+?,FRemainAmount=FRemainAmount-?,"
                               "FRemainAmountFor=FRemainAmountFor-? where FInterID=? and FEntryID=?");
  Prepared receipt_line(db.get(), "update t_rp_arbillofsh set FCheckQty=FCheckQty+0,FRemainQty=FRemainQty-0,"
                                  "FCheckAmount=FCheckAmount+?,FCheckAmountFor=FCheckAmountFor+?,FRemainAmount="
                                  "FRemainAmount-?,FRemainAmountFor=FRemainAmountFor-? where FBillID=? and FIndex=?");
  // The amounts are changed relative to the stored ones, so 10000 - 10000 leaves 0, and setting
  // bit 4 turns the prepared status 1 into 5.
  Prepared contact(db.get(), "update t_RP_Contact set FDue=1,FRemainAmount=FRemainAmount-?,FRemainAmountFor="
                             "FRemainAmountFor-?,FStatus=FStatus | 4,FCheckType=1 where FID=?");
  Prepared sale(db.get(), "update icsale set FArapStatus=FArapStatus | 4,FCheckStatus=1,FCheckAmount=FCheckAmount+?,"
                          "FCheckAmountFor=FCheckAmountFor+?,FRemainAmount=FRemainAmount-?,FRemainAmountFor="
                          "FRemainAmountFor-? where FInterID=?");
  Prepared receipt(db.get(), "update t_rp_newreceiveBill set FStatus=FStatus | 4,FCheckStatus=1,FCheckAmount="
                             "FCheckAmount+?,FCheckAmountFor=FCheckAmountFor+?,FRemainAmount=FRemainAmount-?,"
                             "FRemainAmountFor=FRemainAmountFor-? where FBillID=?");
  const int64_t total = kLineCents * kLines;
  // Each document costs seven writes: one record, two entries, two line updates, the contact row
  // and the header. That makes 14,000 for the 2,000 documents.
  for (int doc = 1; doc <= 2 * kDocuments; ++doc) {
    const bool invoice = doc <= kDocuments;
    record.Int(doc).Int(doc).Int(invoice ? 3 : 5).Money(total).Money(total).Run();
    // Read before the entries are inserted, because each of those inserts replaces the
    // connection's last rowid. Both entries of the document carry this value as FInterID.
    const int64_t inter_id = sqlite3_last_insert_rowid(db.get());
    for (int line = 1; line <= kLines; ++line) {
      entry.Int(inter_id).Int(doc).Int(doc).Int(invoice ? 3 : 5).Int(line);
      entry.Money(kLineCents).Money(kLineCents).Money(kLineCents).Money(kLineCents).Run();
      // The two line updates take their parameters in the same order, four amounts, document,
      // line, so one chain of bindings serves either table. The header updates below work the same
      // way.
      Prepared& update = invoice ? sale_line : receipt_line;
      update.Money(kLineCents).Money(kLineCents).Money(kLineCents).Money(kLineCents).Int(doc).Int(line).Run();
    }
    contact.Money(total).Money(total).Int(doc).Run();
    Prepared& head = invoice ? sale : receipt;
    head.Money(total).Money(total).Money(total).Money(total).Int(doc).Run();
  }
  // The comparison looks only at the number of t_Log rows, so the texts may differ from the
  // component's, but the count may not.
  Exec(db.get(), "insert into t_Log (FDate,FUserID,FFunctionID,FType,FDescription) values ('2026-03-31 00:00:00',"
                 "16394,'D00302',1,'x')");
  // The credit notice of the save is a log row too.
  Exec(db.get(), "insert into t_Log (FDate,FUserID,FFunctionID,FType,FDescription) values ('2026-03-31 00:00:00',"
                 "16394,'CreditNotice',1,'ActType=7;BillSource=1;DoSwitch=1;FGroupNo=1')");
  Exec(db.get(), "COMMIT");
}

void BM_DoAutocheckOf2000LinesPerSide(benchmark::State& state) {
  // The queries sort by document and line keys, so the rows line up whatever order they were
  // written in. The entry query leaves out FInterID, which is generated and depends on insertion
  // order.
  bench::CompareWithBaseline(
      state, Ledger().copies, "doautocheck",
      [](const std::string& path) {
        const std::string sdsn = "ConnectString={Provider=SQLite;Data Source=" + path +
                                 "};UserName=administrator;UserID=" + std::to_string(schema::AdministratorUserId) +
                                 ";DBMS Name=SQLite;DBMS Version=bench;LANGUAGE=chs;SubID=AR";
        const foundation::DictionaryPtr answer = platform::ComponentRegistry::Instance()
                                                     .CreateObjectAs<component::NewBillCheck>("davuzEvoro.NewBillCheck")
                                                     ->DoAutocheck(sdsn, Prop());
        // An FFlag of 0 yields an empty string; any other value yields a text carrying FMsg.
        if (answer->Value("FFlag").ToLong() == 0) return std::string();
        return "DoAutocheck answered " + answer->Value("FMsg").ToString();
      },
      [](const std::string& path) { Baseline(path); },
      {"select FID,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FDue from t_RP_Contact order by FID",
       "select FInterID,FEntryID,FCheckAmount,FCheckAmountFor,FRemainAmount,FRemainAmountFor from ICSaleEntry "
       "order by FInterID,FEntryID",
       "select FBillID,FIndex,FCheckAmount,FCheckAmountFor,FRemainAmount,FRemainAmountFor from t_rp_ARBillOfSH "
       "order by FBillID,FIndex",
       "select FInterID,FArApStatus,FCheckStatus,FCheckAmount,FCheckAmountFor,FRemainAmount,FRemainAmountFor from "
       "ICSale order by FInterID",
       "select FBillID,FStatus,FCheckStatus,FCheckAmount,FCheckAmountFor,FRemainAmount,FRemainAmountFor from "
       "t_rp_NewReceiveBill order by FBillID",
       "select FID,FContactID,FType,FCheckAmount,FCheckAmountFor,FRemainAmount,FRemainAmountFor from "
       "t_RP_NewCheckInfo order by FContactID",
       "select FID,FContactID,FEntryID,FCheckAmount,FCheckAmountFor from t_rp_CheckEntry order by FContactID,FEntryID",
       "select count(*) from t_Log"});
}

// A fixed count replaces the library's own search for an iteration number.
BENCHMARK(BM_DoAutocheckOf2000LinesPerSide)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace davuz
