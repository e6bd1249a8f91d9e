// The automatic verification's ledger: the shared per-test ledger file, documents of one or
// two partners with their bills and ledger rows, and calls of NewBillCheck's methods.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/new_bill_check.h"
#include "foundation/vocabulary.h"
#include "outside/register_bills.h"
#include "platform/component_registry.h"
#include "tests/support/error_raised_by.h"
#include "tests/support/ledger_rows.h"
#include "tests/support/ledger_test.h"

namespace davuz::test {

/// One open document of a test: its ledger row FID is `id`, and so is its bill's key.
struct DocRow {
  int id;
  int type;          ///< 1..6, 11..16
  const char* date;  ///< FDate
  const char* amount;
  int partner = 501;
  int check_type = 0;  ///< FCheckType of the ledger row
  int status = 1;      ///< FStatus (1: audited)
  int rp = -1;         ///< FRP; -1: by kind (even kinds payable)
  int pre = 0;
};

class AutoFixture : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    outside::RegisterBillComponents();
    SetProperty("SubID", "AR");
  }

  static int SideOf(const DocRow& doc) {
    if (doc.rp >= 0) return doc.rp;
    return (doc.type % 2 == 1) ? 1 : 0;
  }

  /// Writes the documents with their bill heads and ledger rows (remaining = amount).
  void AddDocuments(const std::vector<DocRow>& docs) const {
    std::string sql = "SET IDENTITY_INSERT t_RP_Contact ON\r\n";
    for (const DocRow& doc : docs) {
      const std::string id = std::to_string(doc.id);
      const std::string amount = doc.amount;
      const int rp = SideOf(doc);
      const int base = doc.type > 10 ? doc.type - 10 : doc.type;
      std::string link = "FRPBillID";
      if (doc.type <= 6) {
        if (base == 1 || base == 2) {
          sql += "SET IDENTITY_INSERT t_rp_ARPBill ON\r\ninsert into t_rp_ARPBill (FBillID,FRP,FStatus,FNumber,FDate,"
                 "FCustomer,FCurrencyID,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values (" +
                 id + "," + std::to_string(rp) + ",1,'DOC-" + id + "','" + doc.date + "'," +
                 std::to_string(doc.partner) + ",1," + amount + "," + amount + "," + amount + "," + amount +
                 ")\r\nSET IDENTITY_INSERT t_rp_ARPBill OFF\r\n";
        } else if (base == 3 || base == 4) {
          sql += std::string("insert into ") + (base == 3 ? "ICSale (FInterID,FBillNo,FArApStatus,FCustID" :
                                                            "ICPurchase (FInterID,FBillNo,FArApStatus,FSupplyID") +
                 ",FDate,FCurrencyID,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values (" + id + ",'DOC-" + id +
                 "',1," + std::to_string(doc.partner) + ",'" + doc.date + "',1," + amount + "," + amount + "," +
                 amount + "," + amount + ")\r\n";
          link = "FInvoiceID";
        } else {
          sql += "SET IDENTITY_INSERT t_rp_NewReceiveBill ON\r\ninsert into t_rp_NewReceiveBill (FBillID,FRP,FPre,"
                 "FStatus,FNumber,FDate,FCustomer,FCurrencyID,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) "
                 "values (" + id + "," + std::to_string(rp) + "," + std::to_string(doc.pre) + ",1,'DOC-" + id +
                 "','" + doc.date + "'," + std::to_string(doc.partner) + ",1," + amount + "," + amount + "," +
                 amount + "," + amount + ")\r\nSET IDENTITY_INSERT t_rp_NewReceiveBill OFF\r\n";
          link = "FBillID";
        }
      } else {
        link = "FBegID";
      }
      Contact row = LedgerDocument(doc.id, rp, doc.type, "DOC-" + id, amount, link);
      row.pre = doc.pre;
      row.date = doc.date;
      row.customer = doc.partner;
      row.status = doc.status;
      row.check_type = doc.check_type;
      sql += ContactInsert(row) + "\r\n";
    }
    sql += "SET IDENTITY_INSERT t_RP_Contact OFF";
    Exec(sql);
  }

  /// The selection of AutoCheck for `partner` on 2026-03-31 in local currency.
  static foundation::DictionaryPtr Selection(int partner = 501) {
    foundation::DictionaryPtr prop = Dictionary::Create();
    prop->Set("CustomerID", Variant(int32_t{partner}));
    prop->Set("FCheckDate", Variant("2026-03-31"));
    prop->Set("CurrencyID", Variant(int32_t{1}));
    return prop;
  }

  static std::shared_ptr<component::NewBillCheck> NewChecker() {
    return platform::ComponentRegistry::Instance().CreateObjectAs<component::NewBillCheck>("davuzEvoro.NewBillCheck");
  }
  void AutoCheck(const foundation::DictionaryPtr& prop, bool arp = true, const std::string& filter = "") const {
    AutoCheckAs(sdsn_, prop, arp, filter);
  }
  static void AutoCheckAs(const std::string& sdsn, const foundation::DictionaryPtr& prop, bool arp = true,
                          const std::string& filter = "") {
    NewChecker()->AutoCheck(sdsn, arp, prop, filter);
  }

  Currency Money(const std::string& sql) const {
    const Variant value = Scalar(sql);
    return value.IsNull() ? Currency{} : value.ToCurrency();
  }
  Currency Remaining(int contact) const {
    return Money("select FRemainAmount from t_RP_Contact where FID=" + std::to_string(contact));
  }
  /// The verified amount of `contact`'s records, or nothing when it has none.
  std::optional<Currency> Verified(int contact) const {
    if (Count("t_RP_NewCheckInfo", "FContactID=" + std::to_string(contact)) == 0) return std::nullopt;
    return Money("select sum(FCheckAmount) from t_RP_NewCheckInfo where FContactID=" + std::to_string(contact));
  }
};

inline Currency M(const char* text) { return Currency::Parse(text); }

}  // namespace davuz::test
