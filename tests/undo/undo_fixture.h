// A demo ledger per test for the undo: a transactional caller object that saves verifications
// of kinds 0 to 2 and undoes them, lookups of demo documents, and row-by-row table snapshots.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include <sqlite3.h>

#include "component/register_components.h"
#include "db/connection.h"
#include "db/trace.h"
#include "foundation/currency.h"
#include "foundation/dictionary.h"
#include "foundation/recordset.h"
#include "foundation/vector.h"
#include "frame/request_frame.h"
#include "outside/register_bills.h"
#include "platform/component.h"
#include "platform/component_registry.h"
#include "schema/demo_ledger.h"
#include "schema/installation_rows.h"
#include "schema/ledger_file.h"
#include "schema/ledger_schema.h"
#include "tests/undo/stand_in_save.h"
#include "undo/undo_check.h"
#include "verification/manual_save.h"

namespace davuz::test {

/// ProgID of the test's caller: a verification object that, like NewBillCheck, always runs in
/// a transaction, and whose frame the undo and the stand-in save run in.
inline constexpr const char* kCallerProgId = "davuzTest.UndoCaller";

class UndoCaller : public platform::Component {
 public:
  UndoCaller() : frame_(*this) {}
  void UnDoCheck(const std::string& sdsn, VectorPtr& Vect, bool arp, int32_t CheckID = 0) {
    undo::UnDoCheck(frame_, sdsn, Vect, arp, CheckID);
  }
  /// Saves one verification with the manual save and answers its number; `commit_links` saves
  /// it as the verification by association does, with the entries' link columns raised.
  int32_t Save(const std::string& sdsn, VectorPtr& vctBill, VectorPtr& vctDetail, bool arp,
               bool commit_links = false) {
    if (commit_links) return StandInSave(frame_, sdsn, vctBill, vctDetail, arp, true);
    verification::SaveCheckinfo(frame_, sdsn, vctBill, vctDetail, arp);
    return vctBill->Item(1)->Value("FID").ToLong();
  }

 private:
  RequestFrame frame_;
};

/// A document of the demo ledger: its ledger row and the key of its header.
struct Doc {
  int32_t contact = 0;
  int32_t type = 0;
  int32_t is_init = 0;
  int32_t bill = 0;  ///< header key: FInvoiceID, FRPBillID, FBillID or FBegID by kind
  int32_t rp = 1;
};

/// The rows of every ledger table, each row as text, sorted, keyed by table.
using Snapshot = std::map<std::string, std::vector<std::string>>;

class UndoFixture : public ::testing::Test {
 public:
  void SetUp() override {
    RegisterComponents();
    outside::RegisterBillComponents();
    caller_registration_ = std::make_unique<platform::ScopedRegistration>(
        kCallerProgId, platform::TransactionAttribute::Required, [] { return std::make_shared<UndoCaller>(); });
    static std::atomic<int> databases{0};
    const int number = databases++;
    dir_ = std::filesystem::temp_directory_path() /
           ("davuz-undo-" + std::to_string(::getpid()) + "-" + std::to_string(number));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "ledger.db").string();
    dbms_version_ = "8.0." + std::to_string(number);
    schema::LedgerFileOptions options;
    options.demo = true;
    schema::CreateLedgerDatabase(path_, options);
    AddMissingContractLinkOfOpeningEntries();
    // Undoing the last verification of a receipt or payment with lines binds it to verification
    // by association (manner 3); the demo's receipts start unbound, so they are bound here, as
    // such bills stand after an undo.
    Exec("update t_RP_Contact set FCheckType=3 where FType in (5,6) and FBillID in (select FBillID from "
         "t_rp_ARBillOfSH)");
  }

  /// The contract step of receivable-against-payable verifications reads the contract entry of
  /// opening-balance lines (t_rp_BegDataEntry.FContractEntryID); a ledger file made without that
  /// column gets it here, as the other entry tables have it.
  void AddMissingContractLinkOfOpeningEntries() const {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    bool present = false;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA table_info(t_rp_BegDataEntry)", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
      present = present || (name && std::string(name) == "FContractEntryID");
    }
    sqlite3_finalize(statement);
    if (!present) {
      EXPECT_EQ(sqlite3_exec(raw, "ALTER TABLE t_rp_BegDataEntry ADD COLUMN FContractEntryID int DEFAULT 0",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
    }
    sqlite3_close(raw);
  }

  void TearDown() override {
    caller_registration_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::string ConnectString() const { return "Provider=SQLite;Data Source=" + path_; }
  std::string Sdsn(const std::string& language = "chs", int user_id = schema::AdministratorUserId) const {
    return "ConnectString={" + ConnectString() + "};UserName=Morning;UserID=" + std::to_string(user_id) +
           ";DBMS Name=SQLite;DBMS Version=" + dbms_version_ + ";LANGUAGE=" + language + ";SubID=AR";
  }

  /// A new caller object, as a client creates one per call.
  static std::shared_ptr<UndoCaller> Caller() {
    return platform::ComponentRegistry::Instance().CreateObjectAs<UndoCaller>(kCallerProgId);
  }

  void Exec(const std::string& sql) const {
    db::Connection connection;
    connection.Open(ConnectString());
    connection.Execute(sql);
  }
  RecordsetPtr Query(const std::string& sql) const {
    auto connection = db::Connection::Create();
    connection->Open(ConnectString());
    return connection->Execute(sql);
  }
  Variant Scalar(const std::string& sql) const { return Query(sql)->Value(0); }
  int32_t Int(const std::string& sql) const {
    const Variant value = Scalar(sql);
    return value.IsNull() ? 0 : value.ToLong();
  }
  Currency Money(const std::string& sql) const {
    const Variant value = Scalar(sql);
    return value.IsNull() ? Currency{} : value.ToCurrency();
  }

  /// The first audited, unverified document of kind `type` on side `rp` that matches `where`
  /// (a condition on the ledger row b).
  Doc FindDoc(int32_t type, int32_t rp, const std::string& where = "1=1", int32_t pre = -2) const {
    std::string sql =
        "select b.FID,b.FType,b.FIsInit,b.FRPBillID,b.FInvoiceID,b.FBillID,b.FBegID,b.FRP from t_RP_Contact b "
        "where b.FType=" + std::to_string(type) + " and b.FRP=" + std::to_string(rp) +
        " and b.FRemainAmountFor<>0 and " + where;
    if (pre != -2) sql += " and b.FPre=" + std::to_string(pre);
    sql += " order by b.FID";
    RecordsetPtr rs = Query(sql);
    EXPECT_FALSE(rs->IsEOF()) << sql;
    Doc doc;
    if (rs->IsEOF()) return doc;
    doc.contact = rs->Value("FID").ToLong();
    doc.type = rs->Value("FType").ToLong();
    doc.is_init = rs->Value("FIsInit").ToLong();
    doc.rp = rs->Value("FRP").ToLong();
    const char* key = doc.is_init == 1 ? "FBegID"
                      : (type == 1 || type == 2 || type == 11 || type == 12) ? "FRPBillID"
                      : (type == 3 || type == 4 || type == 13 || type == 14) ? "FInvoiceID"
                                                                             : "FBillID";
    doc.bill = rs->Value(key).ToLong();
    return doc;
  }

  /// Every line of `doc` with its remaining amounts, as entry lines of a verification.
  std::vector<StandInLine> LinesOf(const Doc& doc) const {
    std::string table, key, entry;
    if (doc.is_init == 1) {
      table = "t_rp_BegDataEntry", key = "FInterID", entry = "FEntryID";
    } else if (doc.type == 1 || doc.type == 2) {
      table = "t_rp_ARPBillEntry", key = "FBillID", entry = "FEntryID";
    } else if (doc.type == 3) {
      table = "ICSaleEntry", key = "FInterID", entry = "FEntryID";
    } else if (doc.type == 4) {
      table = "ICPurchaseEntry", key = "FInterID", entry = "FEntryID";
    } else {
      table = "t_rp_ARBillOfSH", key = "FBillID", entry = "FIndex";
    }
    RecordsetPtr rs = Query("select " + entry + " FEntryID,FRemainAmount,FRemainAmountFor,FRemainQty from " + table +
                            " where " + key + "=" + std::to_string(doc.bill) + " order by " + entry);
    std::vector<StandInLine> lines;
    for (; !rs->IsEOF(); rs->MoveNext()) {
      StandInLine line;
      line.entry = rs->Value("FEntryID").ToLong();
      line.amount = rs->Value("FRemainAmount").ToCurrency();
      line.amount_for = rs->Value("FRemainAmountFor").ToCurrency();
      line.quantity = rs->Value("FRemainQty").IsNull() ? 0 : rs->Value("FRemainQty").ToDouble();
      lines.push_back(line);
    }
    return lines;
  }

  /// Every row of every ledger table except the business log and the save's lock row.
  Snapshot TakeSnapshot() const {
    Snapshot snapshot;
    for (const schema::TableDef& table : schema::LedgerTables()) {
      if (table.name == "t_Log" || table.name == "t_rp_LockTable") continue;
      RecordsetPtr rs = Query("select * from " + table.name);
      std::vector<std::string> rows;
      if (rs->IsOpen()) {
        for (const auto& values : rs->Rows()) {
          std::string text;
          for (size_t col = 0; col < values.size(); ++col) {
            text += rs->Fields()[col].name + "=" + (values[col].IsNull() ? "NULL" : values[col].ToString()) + ";";
          }
          rows.push_back(text);
        }
      }
      std::sort(rows.begin(), rows.end());
      snapshot[table.name] = rows;
    }
    return snapshot;
  }

  /// Fails with the rows that differ, table by table.
  static void ExpectSameRows(const Snapshot& before, const Snapshot& after) {
    for (const auto& [table, rows] : before) {
      const auto found = after.find(table);
      ASSERT_NE(found, after.end()) << table;
      if (rows == found->second) continue;
      std::vector<std::string> gone, came;
      std::set_difference(rows.begin(), rows.end(), found->second.begin(), found->second.end(),
                          std::back_inserter(gone));
      std::set_difference(found->second.begin(), found->second.end(), rows.begin(), rows.end(),
                          std::back_inserter(came));
      std::string report;
      for (const auto& row : gone) report += "\n  before: " + row;
      for (const auto& row : came) report += "\n  after:  " + row;
      ADD_FAILURE() << "table " << table << " differs:" << report;
    }
  }
  /// Names of the tables whose rows differ.
  static std::vector<std::string> ChangedTables(const Snapshot& before, const Snapshot& after) {
    std::vector<std::string> changed;
    for (const auto& [table, rows] : before) {
      if (after.at(table) != rows) changed.push_back(table);
    }
    return changed;
  }

  /// A client's undo request naming verification numbers.
  static VectorPtr Numbers(std::initializer_list<int32_t> numbers) {
    auto vect = Vector::Create();
    for (int32_t number : numbers) {
      auto row = Dictionary::Create();
      row->Set("FID", Variant(number));
      vect->Add(row);
    }
    return vect;
  }

  /// Saves one verification through a new caller and answers its number.
  int32_t SaveCheck(const StandInCheck& check) {
    VectorPtr bills, details;
    BuildVectors(check, bills, details);
    return Caller()->Save(Sdsn(), bills, details, check.arp, check.commit_links);
  }
  void Undo(std::initializer_list<int32_t> numbers, bool arp = true) {
    VectorPtr vect = Numbers(numbers);
    Caller()->UnDoCheck(Sdsn(), vect, arp);
  }

  std::filesystem::path dir_;
  std::string path_;
  std::string dbms_version_;
  std::unique_ptr<platform::ScopedRegistration> caller_registration_;
};

}  // namespace davuz::test
