// The invariants of the robustness tests, read with the ledger's own T-SQL through the access
// layer, and SQLite's integrity check on the file with the engine's collation registered.
#include "tests/robust/ledger_invariants.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <set>

#include "db/connection.h"
#include "db/sqlite/tsql_engine.h"
#include "foundation/vocabulary.h"
#include "host/property_string.h"

namespace davuz::robust {

namespace {

// Gives each caller a newly created connection, so the checks read the ledger through a connection
// of their own and not through one a test has been writing with.
db::ConnectionPtr OpenLedger(const std::string& path) {
  auto connection = db::Connection::Create();
  connection->Open(host::SqliteConnectString(path));
  return connection;
}

// Null and empty count as zero, because a sum joined from the left is null where nothing matched:
// a record without entry records gets a null FSum here and compares as 0.
Currency MoneyOf(const Variant& value) { return value.IsNull() || value.IsEmpty() ? Currency{} : value.ToCurrency(); }

// The source entry tables, the document types whose lines they hold and their keys.
struct EntrySource {
  const char* table;
  // Column holding the bill's key in this table; its values are matched with FBillID of the entry
  // records.
  const char* bill_key;
  const char* entry_key;
  // Pasted as it stands into an SQL "in (...)" list, so it must remain a comma-separated list of
  // numbers.
  const char* types;  ///< the FType values of the entry records made on it
  // Matched with FIsInit of the entry records. Types such as 3 occur both in ICSaleEntry and in
  // t_rp_BegDataEntry, and only this flag tells which table's line a record was made on.
  int is_init;
};
// No pair of type and opening flag appears in two rows, so an entry record is counted against one
// table at most. A type missing here has its entry lines left unchecked.
constexpr EntrySource kEntrySources[] = {
    {"ICSaleEntry", "FInterID", "FEntryID", "3,13", 0},
    {"ICPurchaseEntry", "FInterID", "FEntryID", "4,14", 0},
    {"t_rp_ARPBillEntry", "FBillID", "FEntryID", "1,2,11,12", 0},
    {"t_rp_ARBillOfSH", "FBillID", "FIndex", "5,6,15,16", 0},
    {"t_rp_BegDataEntry", "FInterID", "FEntryID", "1,2,3,4,11,12,13,14", 1},
};

std::string EntryKey(const EntrySource& source, const Variant& bill, const Variant& entry) {
  return std::string(source.table) + ":" + bill.ToString() + ":" + entry.ToString();
}

}  // namespace

// Must run while the ledger holds no entry records: BrokenInvariants subtracts the total of all
// entry records on a line, not just those added since this reading.
EntryBaseline ReadEntryBaseline(const std::string& path) {
  db::ConnectionPtr connection = OpenLedger(path);
  EntryBaseline baseline;
  for (const EntrySource& source : kEntrySources) {
    foundation::RecordsetPtr rs = connection->Execute(std::string("select ") + source.bill_key + " b," +
                                                      source.entry_key + " e,FRemainAmount from " + source.table);
    for (; !rs->IsEOF(); rs->MoveNext()) {
      baseline.entries[EntryKey(source, rs->Value("b"), rs->Value("e"))] = MoneyOf(rs->Value("FRemainAmount"));
    }
  }
  // Later checks take a greater FID to mean a row made by a verification. An empty table gives 0,
  // so every row added afterwards would count as made.
  baseline.last_contact = connection->Execute("select isnull(max(FID),0) from t_RP_Contact")->Value(0).ToLong();
  return baseline;
}

std::string IntegrityCheck(const std::string& path) {
  sqlite3* raw = nullptr;
  // Without the create flag a missing file is an error instead of a new empty database that would
  // pass. Write access lets SQLite roll back a journal left by a killed process before it checks.
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  // SQLite can hand back a handle even when opening fails, so it is owned before the result is
  // looked at. Being declared before the engine, it is also closed after the engine is destroyed.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
  if (rc != SQLITE_OK) return std::string("cannot open: ") + sqlite3_errstr(rc);
  // The ledger's indexes use the engine's collation: the check needs it registered.
  db::sqlite::TsqlEngine engine(db.get());
  std::string report;
  char* message = nullptr;
  // The callback runs once per result row: a sound file gives the single row "ok", a damaged one
  // may give several, which are joined with "; ".
  const int result = sqlite3_exec(
      db.get(), "PRAGMA integrity_check",
      [](void* out, int, char** values, char**) {
        auto* text = static_cast<std::string*>(out);
        if (!text->empty()) *text += "; ";
        *text += values[0] != nullptr ? values[0] : "NULL";
        // Any other value would make sqlite3_exec stop and return an abort error.
        return 0;
      },
      &report, &message);
  // Replaces whatever rows had arrived, so a check that broke off cannot be read as "ok".
  if (result != SQLITE_OK) {
    report = std::string("integrity_check failed: ") + (message != nullptr ? message : sqlite3_errstr(result));
  }
  // The text was allocated by SQLite and has been copied into the report by now; freeing null does
  // nothing.
  sqlite3_free(message);
  return report;
}

std::vector<std::string> BrokenInvariants(const std::string& path, const EntryBaseline& baseline,
                                          const std::vector<CheckShape>& shapes) {
  std::vector<std::string> broken;
  const std::string integrity = IntegrityCheck(path);
  // Stops here because queries on a damaged file could fail or return misleading rows, burying the
  // real cause.
  if (integrity != "ok") {
    broken.push_back("integrity_check: " + integrity);
    return broken;
  }
  db::ConnectionPtr connection = OpenLedger(path);
  const auto query = [&](const std::string& sql) { return connection->Execute(sql); };

  if (const int32_t locks = query("select count(*) from t_rp_LockTable")->Value(0).ToLong(); locks != 1) {
    broken.push_back("t_rp_LockTable holds " + std::to_string(locks) + " rows, not its one lock row");
  }

  // Documents against their records. Transfer rows (type 9) are made by a verification, not
  // verified by one: they are checked with the numbers below.
  for (foundation::RecordsetPtr rs =
           query("select c.FID,c.FNumber,c.FAmount-c.FRemainAmount FDone,c.FAmountFor-c.FRemainAmountFor FDoneFor,"
                 " isnull(r.FSum,0) FSum,isnull(r.FSumFor,0) FSumFor from t_RP_Contact c left join"
                 " (select FContactID,sum(FCheckAmount) FSum,sum(FCheckAmountFor) FSumFor from t_rp_NewCheckInfo"
                 " group by FContactID) r on r.FContactID=c.FID where c.FType<>9 order by c.FID");
       !rs->IsEOF(); rs->MoveNext()) {
    // A document of 100 with 70 remaining has 30 done, and its records must total 30. One without
    // records joins to 0, so its remaining amount must still be the full amount.
    const Currency done = MoneyOf(rs->Value("FDone")), sum = MoneyOf(rs->Value("FSum"));
    const Currency done_for = MoneyOf(rs->Value("FDoneFor")), sum_for = MoneyOf(rs->Value("FSumFor"));
    if (done != sum || done_for != sum_for) {
      broken.push_back("document " + rs->Value("FID").ToString() + " (" + rs->Value("FNumber").ToString() +
                       "): amount less remaining " + done.ToString() + " / " + done_for.ToString() +
                       ", its records total " + sum.ToString() + " / " + sum_for.ToString());
    }
  }

  // Records against their entry records.
  const std::string last = std::to_string(baseline.last_contact);
  // The left join keeps records that have no entry records at all, with FLines 0; an inner join
  // would hide them.
  for (foundation::RecordsetPtr rs =
           query("select r.FInterID,r.FID,r.FContactID,r.FCheckAmount,e.FSum,isnull(e.FLines,0) FLines from"
                 " t_rp_NewCheckInfo r left join"
                 " (select FInterID,sum(FCheckAmount) FSum,count(*) FLines from t_rp_CheckEntry group by FInterID) e"
                 " on e.FInterID=r.FInterID order by r.FInterID");
       !rs->IsEOF(); rs->MoveNext()) {
    const int32_t lines = rs->Value("FLines").ToLong();
    // Rows above the baseline's last one were made by verifications, and their records may have no
    // entry records.
    const bool client_document = rs->Value("FContactID").ToLong() <= baseline.last_contact;
    if ((client_document && lines == 0) ||
        (lines > 0 && MoneyOf(rs->Value("FSum")) != MoneyOf(rs->Value("FCheckAmount")))) {
      broken.push_back("record " + rs->Value("FInterID").ToString() + " of number " + rs->Value("FID").ToString() +
                       " for " + MoneyOf(rs->Value("FCheckAmount")).ToString() + " has " +
                       rs->Value("FLines").ToString() + " entry records totalling " +
                       MoneyOf(rs->Value("FSum")).ToString());
    }
  }
  // The opposite direction: the query above starts from the records, so entry records whose record
  // is gone would not show up in it.
  if (const int32_t orphans =
          query("select count(*) from t_rp_CheckEntry where FInterID not in (select FInterID from t_rp_NewCheckInfo)")
              ->Value(0)
              .ToLong();
      orphans != 0) {
    broken.push_back(std::to_string(orphans) + " entry records belong to no verification record");
  }

  // Source entry lines against the entry records made on them.
  for (const EntrySource& source : kEntrySources) {
    std::map<std::string, Currency> made;
    for (foundation::RecordsetPtr rs =
             query(std::string("select FBillID,FEntryID,sum(FCheckAmount) FSum from t_rp_CheckEntry "
                               "where FIsInit=") +
                   std::to_string(source.is_init) + " and FType in (" + source.types + ") group by FBillID,FEntryID");
         !rs->IsEOF(); rs->MoveNext()) {
      made[EntryKey(source, rs->Value("FBillID"), rs->Value("FEntryID"))] = MoneyOf(rs->Value("FSum"));
    }
    // Walks all lines of the table, not only those with entry records, so a remaining amount
    // changed without any record is noticed too.
    for (foundation::RecordsetPtr rs = query(std::string("select ") + source.bill_key + " b," + source.entry_key +
                                             " e,FRemainAmount from " + source.table);
         !rs->IsEOF(); rs->MoveNext()) {
      const std::string key = EntryKey(source, rs->Value("b"), rs->Value("e"));
      const auto base = baseline.entries.find(key);
      // Lines that were not there at the baseline have no starting amount to compare with.
      if (base == baseline.entries.end()) continue;
      // With 100 at the baseline and entry records of 30, the line must have 70 left. A line
      // without entry records gets a zero from the map and must be unchanged.
      const Currency expected = base->second - made[key];
      const Currency remain = MoneyOf(rs->Value("FRemainAmount"));
      if (remain != expected) {
        broken.push_back("entry line " + key + ": remaining " + remain.ToString() + ", its entry records leave " +
                         expected.ToString());
      }
    }
  }

  // Every number whole: among the client's documents, those of exactly one shape.
  std::set<std::vector<int32_t>> whole;
  // Each shape becomes the sorted list of its documents, since the records of a number may come in
  // another order than the shape's rows.
  for (const CheckShape& shape : shapes) {
    std::vector<int32_t> contacts;
    for (const ShapeRow& row : shape.rows) contacts.push_back(row.contact);
    std::sort(contacts.begin(), contacts.end());
    whole.insert(contacts);
  }
  // Grouped by number and limited to the client's documents, so records on rows made by a
  // verification don't disturb the comparison. Repeats are kept: a document recorded twice under
  // one number matches no shape that has it once.
  std::map<int32_t, std::vector<int32_t>> numbers;
  for (foundation::RecordsetPtr rs = query("select FID,FContactID from t_rp_NewCheckInfo where FContactID<=" + last);
       !rs->IsEOF(); rs->MoveNext()) {
    numbers[rs->Value("FID").ToLong()].push_back(rs->Value("FContactID").ToLong());
  }
  // For a shape of documents 3 and 7, a number holding just 3 is reported, unless another shape
  // consists of 3 alone. A number with no client records left doesn't appear here; the checks on
  // made rows below can still reveal it.
  for (auto& [number, contacts] : numbers) {
    std::sort(contacts.begin(), contacts.end());
    if (whole.count(contacts) == 0) {
      std::string list;
      for (int32_t contact : contacts) list += (list.empty() ? "" : ",") + std::to_string(contact);
      broken.push_back("verification number " + std::to_string(number) + " holds the records of documents " + list +
                       ": no whole verification");
    }
  }
  // Documents made by verifications belong to one, and what a record names exists.
  for (foundation::RecordsetPtr rs =
           query("select c.FID,c.FType from t_RP_Contact c where c.FID>" + last +
                 " and not exists(select 1 from t_rp_NewCheckInfo r where r.FContactID=c.FID or r.FTransferID=c.FID)"
                 " and not exists(select 1 from t_rp_CheckMadeBill m join t_rp_NewCheckInfo r on r.FID=m.FID"
                 " where m.FContactID=c.FID or (m.FBillTable=1 and c.FType in (1,2) and m.FBillID=c.FRPBillID)"
                 " or (m.FBillTable=2 and c.FType in (5,6) and m.FBillID=c.FBillID))");
       !rs->IsEOF(); rs->MoveNext()) {
    // Reached when no record names the row as its document or transfer row, and no made bill of a
    // surviving number leads to it, either directly or through the bill key that goes with its
    // type.
    broken.push_back("ledger row " + rs->Value("FID").ToString() + " of type " + rs->Value("FType").ToString() +
                     " was made by a verification that is gone");
  }
  for (foundation::RecordsetPtr rs =
           query("select r.FInterID,r.FTransferID from t_rp_NewCheckInfo r where r.FTransfer=1 and not exists"
                 " (select 1 from t_RP_Contact c where c.FID=r.FTransferID and c.FType=9)");
       !rs->IsEOF(); rs->MoveNext()) {
    broken.push_back("record " + rs->Value("FInterID").ToString() + " names transfer row " +
                     rs->Value("FTransferID").ToString() + ", which is not there");
  }
  return broken;
}

}  // namespace davuz::robust
