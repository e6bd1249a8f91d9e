// A fresh ledger per test for the manual save: the schema and installation rows, the public
// classes and default outside components, a root object in a transaction, small documents.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
#include "schema/installation_rows.h"
#include "schema/ledger_schema.h"
#include "verification/manual_save.h"

namespace davuz::test {

/// Texts equal without regard to ASCII case and trailing blanks (the engine's TSQLCI), for
/// building the file before the engine opens it.
inline int SaveCompareNoCase(void*, int left_len, const void* left, int right_len, const void* right) {
  const auto* lhs = static_cast<const unsigned char*>(left);
  const auto* rhs = static_cast<const unsigned char*>(right);
  while (left_len > 0 && lhs[left_len - 1] == ' ') --left_len;
  while (right_len > 0 && rhs[right_len - 1] == ' ') --right_len;
  for (int pos = 0; pos < left_len && pos < right_len; ++pos) {
    const int lc = std::tolower(lhs[pos]);
    const int rc = std::tolower(rhs[pos]);
    if (lc != rc) return lc < rc ? -1 : 1;
  }
  return left_len == right_len ? 0 : (left_len < right_len ? -1 : 1);
}

/// Creates a ledger file at `path` from the schema and the installation rows.
inline void CreateLedgerFile(const std::string& path) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  sqlite3_create_collation(raw, "TSQLCI", SQLITE_UTF8, nullptr, SaveCompareNoCase);
  std::vector<std::string> statements = {"BEGIN"};
  for (const std::string& ddl : schema::SqliteDdl()) statements.push_back(ddl);
  for (const std::string& row : schema::InstallationRows()) statements.push_back(row);
  statements.emplace_back("COMMIT");
  for (const std::string& statement : statements) {
    char* message = nullptr;
    const int rc = sqlite3_exec(raw, statement.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << "\nin: " << statement;
    sqlite3_free(message);
  }
  sqlite3_close(raw);
}

/// ProgID of the root object the tests save under: it starts the save's transaction.
inline constexpr const char* kSaveOwnerProgId = "davuzTest.ManualSaveOwner";

/// One document line of a test document.
struct LineSpec {
  int entry_id;
  const char* amount;
};

class SaveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterComponents();
    outside::RegisterBillComponents();
    platform::ComponentRegistry::Instance().Register(kSaveOwnerProgId, platform::TransactionAttribute::Required,
                                                     [] { return std::make_shared<platform::Component>(); });
    static std::atomic<int> databases{0};
    const int number = databases++;
    dir_ = std::filesystem::temp_directory_path() /
           ("davuz-save-" + std::to_string(::getpid()) + "-" + std::to_string(number));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "ledger.db").string();
    dbms_version_ = "9.1." + std::to_string(number);
    CreateLedgerFile(path_);
    sdsn_ = Sdsn();
  }

  void TearDown() override {
    trace_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::string ConnectString() const { return "Provider=SQLite;Data Source=" + path_; }
  std::string Sdsn(const std::string& language = "chs", int user_id = schema::AdministratorUserId,
                   const std::string& user_name = "administrator") const {
    return "ConnectString={" + ConnectString() + "};UserName=" + user_name + ";UserID=" + std::to_string(user_id) +
           ";DBMS Name=SQLite;DBMS Version=" + dbms_version_ + ";LANGUAGE=" + language + ";SubID=AR";
  }

  /// Saves under a new root object, as NewBillCheck.SaveCheckinfo does.
  void Save(VectorPtr& bills, VectorPtr& details, bool arp = true) const { SaveAs(sdsn_, bills, details, arp); }
  /// Saves with the property string `sdsn`.
  void SaveAs(const std::string& sdsn, VectorPtr& bills, VectorPtr& details, bool arp = true) const {
    auto owner = platform::ComponentRegistry::Instance().CreateObject(kSaveOwnerProgId);
    RequestFrame frame(*owner);
    verification::SaveCheckinfo(frame, sdsn, bills, details, arp);
  }
  /// Saves and gives back the error raised (or fails the test when none is).
  ComError SaveFails(VectorPtr& bills, VectorPtr& details, bool arp = true) const {
    try {
      Save(bills, details, arp);
    } catch (const ComError& error) {
      return error;
    }
    ADD_FAILURE() << "the save did not fail";
    return ComError(5, "", "");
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
  Currency Money(const std::string& sql) const { return Scalar(sql).ToCurrency(); }
  int Count(const std::string& table, const std::string& where = "") const {
    return Scalar("select count(*) from " + table + (where.empty() ? "" : " where " + where)).ToLong();
  }

  /// A sales invoice (FInterID `id`) with its lines and its receivable ledger row (FID `id`).
  void AddSalesInvoice(int id, const std::string& number, const std::string& amount,
                       const std::vector<LineSpec>& lines, const std::string& amount_for = "") const {
    AddInvoice("ICSale", "ICSaleEntry", "FCustID", 3, 1, id, number, amount, lines, amount_for);
  }
  /// A purchase invoice and its payable ledger row, as AddSalesInvoice.
  void AddPurchaseInvoice(int id, const std::string& number, const std::string& amount,
                          const std::vector<LineSpec>& lines, const std::string& amount_for = "") const {
    AddInvoice("ICPurchase", "ICPurchaseEntry", "FSupplyID", 4, 0, id, number, amount, lines, amount_for);
  }
  /// A receipt (FBillID `id`) with its lines and its ledger row (FID `id`), type 5.
  /// `rp` 0 makes a payment-side bill (type 6); `pre` 1 an advance.
  void AddReceipt(int id, const std::string& number, const std::string& amount,
                  const std::vector<LineSpec>& lines, int rp = 1, int pre = 0) const {
    Exec("SET IDENTITY_INSERT t_rp_NewReceiveBill ON\r\ninsert into t_rp_NewReceiveBill (FBillID,FRP,FPre,FClassTypeID,FStatus,FNumber,FDate,FCustomer,"
         "FCurrencyID,FExchangeRate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values (" +
         std::to_string(id) + "," + std::to_string(rp) + "," + std::to_string(pre) + "," +
         (rp == 1 ? "1000005" : "1000016") + ",1,'" + number + "','2026-03-01',501,1,1," + amount + "," + amount +
         "," + amount + "," + amount + ")");
    for (const LineSpec& line : lines) {
      Exec("insert into t_rp_ARBillOfSH (FBillID,FIndex,FType,FReceiveAmount,FReceiveAmountFor,FRemainAmount,"
           "FRemainAmountFor,FSettleAmount,FSettleAmountFor) values (" + std::to_string(id) + "," +
           std::to_string(line.entry_id) + "," + (rp == 1 ? "5" : "6") + "," + line.amount + "," + line.amount + "," + line.amount + "," +
           line.amount + "," + line.amount + "," + line.amount + ")");
    }
    AddContact(id, rp, rp == 1 ? 5 : 6, number, amount, amount, "FBillID=" + std::to_string(id));
  }

  /// A ledger row (FID `id`) of `type` on side `rp` with the amounts given.
  void AddContact(int id, int rp, int type, const std::string& number, const std::string& amount,
                  const std::string& amount_for, const std::string& link) const {
    const auto eq = link.find('=');
    Exec("SET IDENTITY_INSERT t_RP_Contact ON\r\ninsert into t_RP_Contact (FID,FYear,FPeriod,FRP,FType,FDate,FFincDate,FRPDate,FNumber,FItemClassID,"
         "FCustomer,FCurrencyID,FExchangeRate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FStatus," +
         link.substr(0, eq) + ") values (" + std::to_string(id) + ",2026,3," + std::to_string(rp) + "," +
         std::to_string(type) + ",'2026-03-01','2026-03-01','2026-04-01','" + number + "'," +
         (rp == 1 ? "1,501" : "8,801") + ",1,1," + amount + "," + amount_for + "," + amount + "," + amount_for +
         ",1," + link.substr(eq + 1) + ")");
  }

  /// A verification row of document `contact` of `type` (its bill `bill`) for the amounts given.
  static DictionaryPtr BillRow(int contact, int type, int bill, const std::string& amount,
                               const std::string& amount_for = "", int kind = 0) {
    auto row = Dictionary::Create();
    row->Set("FContactID", Variant(int32_t{contact}));
    row->Set("FBillID", Variant(int32_t{bill}));
    row->Set("FType", Variant(int32_t{type}));
    row->Set("FIsInit", Variant(int32_t{0}));
    row->Set("FCheckType", Variant(int32_t{kind}));
    row->Set("FCheckManer", Variant(int32_t{1}));
    row->Set("FCheckDate", Variant("2026-03-15"));
    row->Set("FCustomer", Variant(int32_t{501}));
    row->Set("FItemClassID", Variant(int32_t{1}));
    row->Set("FCurrencyID", Variant(int32_t{1}));
    row->Set("FExchangeRate", Variant(1.0));
    row->Set("FCheckAmount", Variant(Currency::Parse(amount)));
    row->Set("FCheckAmountFor", Variant(Currency::Parse(amount_for.empty() ? amount : amount_for)));
    row->Set("FTransfer", Variant(static_cast<int16_t>(kind == 2 ? 1 : 0)));
    return row;
  }
  /// An entry line of document `contact` (entry `entry` of bill `bill`).
  static DictionaryPtr DetailLine(int contact, int type, int bill, int entry, const std::string& amount,
                                  const std::string& amount_for = "") {
    auto line = Dictionary::Create();
    line->Set("FContactID", Variant(int32_t{contact}));
    line->Set("FBillID", Variant(int32_t{bill}));
    line->Set("FType", Variant(int32_t{type}));
    line->Set("FIsInit", Variant(int32_t{0}));
    line->Set("FEntryID", Variant(int32_t{entry}));
    line->Set("FCheckAmount", Variant(Currency::Parse(amount)));
    line->Set("FCheckAmountFor", Variant(Currency::Parse(amount_for.empty() ? amount : amount_for)));
    line->Set("FCheckQuantity", Variant(0.0));
    return line;
  }
  static VectorPtr Rows(std::initializer_list<DictionaryPtr> items) {
    VectorPtr vector = Vector::Create();
    for (const DictionaryPtr& item : items) vector->Add(item);
    return vector;
  }

  /// Starts recording the statements issued on this thread, as the component wrote them.
  void StartTrace() {
    issued_.clear();
    trace_ = std::make_unique<db::ScopedTraceSink>(
        [this](const db::TraceEntry& entry) { issued_.push_back(entry.issued); });
  }
  void StopTrace() { trace_.reset(); }
  /// `text` without the blanks and line ends around it: how the trace records a statement.
  static std::string Trimmed(const std::string& text) {
    const size_t start = text.find_first_not_of(" \r\n");
    if (start == std::string::npos) return "";
    const size_t end = text.find_last_not_of(" \r\n");
    return text.substr(start, end - start + 1);
  }
  /// True when `text` (blanks around it aside) was issued since StartTrace.
  bool Issued(const std::string& text) const {
    for (const std::string& statement : issued_) {
      if (Trimmed(statement) == Trimmed(text)) return true;
    }
    return false;
  }

  std::filesystem::path dir_;
  std::string path_;
  std::string dbms_version_;
  std::string sdsn_;
  std::vector<std::string> issued_;
  std::unique_ptr<db::ScopedTraceSink> trace_;

 private:
  void AddInvoice(const char* head, const char* entries, const char* partner, int type, int rp, int id,
                  const std::string& number, const std::string& amount, const std::vector<LineSpec>& lines,
                  const std::string& amount_for) const {
    const std::string amount_f = amount_for.empty() ? amount : amount_for;
    Exec(std::string("insert into ") + head + " (FInterID,FBillNo,FArApStatus," + partner +
         ",FDate,FCurrencyID,FExchangeRate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values (" +
         std::to_string(id) + ",'" + number + "',1," + (rp == 1 ? "501" : "801") + ",'2026-03-01',1,1," + amount +
         "," + amount_f + "," + amount + "," + amount_f + ")");
    for (const LineSpec& line : lines) {
      Exec(std::string("insert into ") + entries +
           " (FInterID,FEntryID,FAmountIncludeTax,FStdAmountIncludeTax,FRemainAmount,FRemainAmountFor) values (" +
           std::to_string(id) + "," + std::to_string(line.entry_id) + "," + line.amount + "," + line.amount + "," +
           line.amount + "," + line.amount + ")");
    }
    AddContact(id, rp, type, number, amount, amount_f, "FInvoiceID=" + std::to_string(id));
  }
};

}  // namespace davuz::test
