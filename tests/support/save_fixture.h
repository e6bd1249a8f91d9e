// The manual save's ledger: the shared per-test ledger file, the outside bill components, a
// root object in a transaction, small documents and the client's verification rows.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/vocabulary.h"
#include "frame/request_frame.h"
#include "outside/register_bills.h"
#include "platform/component.h"
#include "platform/component_registry.h"
#include "tests/support/check_rows.h"
#include "tests/support/error_raised_by.h"
#include "tests/support/ledger_rows.h"
#include "tests/support/ledger_test.h"
#include "verification/manual_save.h"

namespace davuz::test {

/// ProgID of the root object the tests save under: it starts the save's transaction.
inline constexpr const char* kSaveOwnerProgId = "davuzTest.ManualSaveOwner";

/// One document line of a test document.
struct LineRow {
  int entry_id;
  const char* amount;
};

/// Each test gets its own ledger file and the outside bill components; saves run under a root
/// object of kSaveOwnerProgId. Its property strings name subsystem AR.
class SaveFixture : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    outside::RegisterBillComponents();
    platform::ComponentRegistry::Instance().Register(kSaveOwnerProgId, platform::TransactionAttribute::Required,
                                                     [] { return std::make_shared<platform::Component>(); });
    SetProperty("SubID", "AR");
  }

  /// Saves under a new root object, as NewBillCheck.SaveCheckinfo does.
  void Save(foundation::VectorPtr& bills, foundation::VectorPtr& details, bool arp = true) const {
    SaveAs(sdsn_, bills, details, arp);
  }
  /// Saves with the property string `sdsn`.
  void SaveAs(const std::string& sdsn, foundation::VectorPtr& bills, foundation::VectorPtr& details,
              bool arp = true) const {
    auto owner = platform::ComponentRegistry::Instance().CreateObject(kSaveOwnerProgId);
    frame::RequestFrame frame(*owner);
    verification::SaveCheckinfo(frame, sdsn, bills, details, arp);
  }
  /// Saves and gives back the error raised (or fails the test when none is).
  ComError SaveFails(foundation::VectorPtr& bills, foundation::VectorPtr& details, bool arp = true) const {
    return ErrorRaisedBy([&] { Save(bills, details, arp); });
  }

  Currency Money(const std::string& sql) const { return Scalar(sql).ToCurrency(); }

  /// A sales invoice (FInterID `id`) with its lines and its receivable ledger row (FID `id`).
  void AddSalesInvoice(int id, const std::string& number, const std::string& amount,
                       const std::vector<LineRow>& lines, const std::string& amount_for = "") const {
    AddInvoice("ICSale", "ICSaleEntry", "FCustID", 3, 1, id, number, amount, lines, amount_for);
  }
  /// A purchase invoice and its payable ledger row, as AddSalesInvoice.
  void AddPurchaseInvoice(int id, const std::string& number, const std::string& amount,
                          const std::vector<LineRow>& lines, const std::string& amount_for = "") const {
    AddInvoice("ICPurchase", "ICPurchaseEntry", "FSupplyID", 4, 0, id, number, amount, lines, amount_for);
  }
  /// A receipt (FBillID `id`) with its lines and its ledger row (FID `id`), type 5.
  /// `rp` 0 makes a payment-side bill (type 6); `pre` 1 an advance.
  void AddReceipt(int id, const std::string& number, const std::string& amount,
                  const std::vector<LineRow>& lines, int rp = 1, int pre = 0) const {
    Exec("SET IDENTITY_INSERT t_rp_NewReceiveBill ON\r\ninsert into t_rp_NewReceiveBill (FBillID,FRP,FPre,FClassTypeID,FStatus,FNumber,FDate,FCustomer,"
         "FCurrencyID,FExchangeRate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values (" +
         std::to_string(id) + "," + std::to_string(rp) + "," + std::to_string(pre) + "," +
         (rp == 1 ? "1000005" : "1000016") + ",1,'" + number + "','2026-03-01',501,1,1," + amount + "," + amount +
         "," + amount + "," + amount + ")");
    for (const LineRow& line : lines) {
      Exec("insert into t_rp_ARBillOfSH (FBillID,FIndex,FType,FReceiveAmount,FReceiveAmountFor,FRemainAmount,"
           "FRemainAmountFor,FSettleAmount,FSettleAmountFor) values (" + std::to_string(id) + "," +
           std::to_string(line.entry_id) + "," + (rp == 1 ? "5" : "6") + "," + line.amount + "," + line.amount + "," + line.amount + "," +
           line.amount + "," + line.amount + "," + line.amount + ")");
    }
    AddContact(id, rp, rp == 1 ? 5 : 6, number, amount, amount, "FBillID=" + std::to_string(id));
  }

  /// A ledger row (FID `id`) of `type` on side `rp` with the amounts given, naming its document
  /// by `link` ("FInvoiceID=11").
  void AddContact(int id, int rp, int type, const std::string& number, const std::string& amount,
                  const std::string& amount_for, const std::string& link) const {
    const auto eq = link.find('=');
    Contact row = LedgerDocument(id, rp, type, number, amount_for, link.substr(0, eq));
    row.link_id = std::stoi(link.substr(eq + 1));
    row.rp_date = "2026-04-01";
    row.amount = amount;
    row.remain = amount;
    Exec("SET IDENTITY_INSERT t_RP_Contact ON\r\n" + ContactInsert(row));
  }

  /// A verification row of document `contact` of `type` (its bill `bill`) for the amounts given
  /// (`amount_for` "" = `amount`).
  static foundation::DictionaryPtr BillRow(int contact, int type, int bill, const std::string& amount,
                               const std::string& amount_for = "", int kind = 0) {
    return CheckBillRow(contact, type, bill, Currency::Parse(amount),
                        Currency::Parse(amount_for.empty() ? amount : amount_for), kind);
  }
  /// An entry line of document `contact` (entry `entry` of bill `bill`).
  static foundation::DictionaryPtr DetailLine(int contact, int type, int bill, int entry, const std::string& amount,
                                  const std::string& amount_for = "") {
    return CheckDetailLine(contact, type, bill, entry, Currency::Parse(amount),
                           Currency::Parse(amount_for.empty() ? amount : amount_for));
  }
  static foundation::VectorPtr Rows(std::initializer_list<foundation::DictionaryPtr> items) { return CheckRows(items); }

 private:
  void AddInvoice(const char* head, const char* entries, const char* partner, int type, int rp, int id,
                  const std::string& number, const std::string& amount, const std::vector<LineRow>& lines,
                  const std::string& amount_for) const {
    const std::string amount_f = amount_for.empty() ? amount : amount_for;
    Exec(std::string("insert into ") + head + " (FInterID,FBillNo,FArApStatus," + partner +
         ",FDate,FCurrencyID,FExchangeRate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values (" +
         std::to_string(id) + ",'" + number + "',1," + (rp == 1 ? "501" : "801") + ",'2026-03-01',1,1," + amount +
         "," + amount_f + "," + amount + "," + amount_f + ")");
    for (const LineRow& line : lines) {
      Exec(std::string("insert into ") + entries +
           " (FInterID,FEntryID,FAmountIncludeTax,FStdAmountIncludeTax,FRemainAmount,FRemainAmountFor) values (" +
           std::to_string(id) + "," + std::to_string(line.entry_id) + "," + line.amount + "," + line.amount + "," +
           line.amount + "," + line.amount + ")");
    }
    AddContact(id, rp, type, number, amount, amount_f, "FInvoiceID=" + std::to_string(id));
  }
};

}  // namespace davuz::test
