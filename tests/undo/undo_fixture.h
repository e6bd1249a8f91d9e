// A demo ledger per test for the undo: a transactional caller object that saves verifications
// of kinds 0 to 2 and undoes them, and lookups of demo documents (the table snapshots that
// show what it changed are the shared fixture's).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/vocabulary.h"
#include "frame/request_frame.h"
#include "outside/register_bills.h"
#include "platform/component.h"
#include "platform/component_registry.h"
#include "schema/demo_ledger.h"
#include "tests/support/ledger_test.h"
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
  void UnDoCheck(const std::string& sdsn, foundation::VectorPtr& Vect, bool arp, int32_t CheckID = 0) {
    undo::UnDoCheck(frame_, sdsn, Vect, arp, CheckID);
  }
  /// Saves one verification with the manual save and answers its number; `commit_links` saves
  /// it as the verification by association does, with the entries' link columns raised.
  int32_t Save(const std::string& sdsn, foundation::VectorPtr& vctBill, foundation::VectorPtr& vctDetail, bool arp,
               bool commit_links = false) {
    if (commit_links) return StandInSave(frame_, sdsn, vctBill, vctDetail, arp, true);
    verification::SaveCheckinfo(frame_, sdsn, vctBill, vctDetail, arp);
    return vctBill->Item(1)->Value("FID").ToLong();
  }

 private:
  frame::RequestFrame frame_;
};

/// A document of the demo ledger: its ledger row and the key of its header.
struct Doc {
  int32_t contact = 0;
  int32_t type = 0;
  int32_t is_init = 0;
  int32_t bill = 0;  ///< header key: FInvoiceID, FRPBillID, FBillID or FBegID by kind
  int32_t rp = 1;
};

/// Each test gets its own copy of the demo ledger, the outside bill components and the caller
/// object's registration; its property strings name subsystem AR.
class UndoFixture : public LedgerTest {
 public:
  UndoFixture() : LedgerTest(LedgerContent::kDemo) {}

  void SetUp() override {
    LedgerTest::SetUp();
    outside::RegisterBillComponents();
    caller_registration_ = std::make_unique<platform::ScopedRegistration>(
        kCallerProgId, platform::TransactionAttribute::Required, [] { return std::make_shared<UndoCaller>(); });
    SetProperty("SubID", "AR");
    // Undoing the last verification of a receipt or payment with lines binds it to verification
    // by association (manner 3); the demo's receipts start unbound, so they are bound here, as
    // such bills stand after an undo.
    Exec("update t_RP_Contact set FCheckType=3 where FType in (5,6) and FBillID in (select FBillID from "
         "t_rp_ARBillOfSH)");
  }

  void TearDown() override {
    caller_registration_.reset();
    LedgerTest::TearDown();
  }

  /// A new caller object, as a client creates one per call.
  static std::shared_ptr<UndoCaller> Caller() {
    return platform::ComponentRegistry::Instance().CreateObjectAs<UndoCaller>(kCallerProgId);
  }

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
    foundation::RecordsetPtr rs = Query(sql);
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
    foundation::RecordsetPtr rs =
        Query("select " + entry + " FEntryID,FRemainAmount,FRemainAmountFor,FRemainQty from " + table + " where " +
              key + "=" + std::to_string(doc.bill) + " order by " + entry);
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

  /// A client's undo request naming verification numbers.
  static foundation::VectorPtr Numbers(std::initializer_list<int32_t> numbers) {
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
    foundation::VectorPtr bills, details;
    BuildVectors(check, bills, details);
    return Caller()->Save(Sdsn(), bills, details, check.arp, check.commit_links);
  }
  void Undo(std::initializer_list<int32_t> numbers, bool arp = true) {
    foundation::VectorPtr vect = Numbers(numbers);
    Caller()->UnDoCheck(Sdsn(), vect, arp);
  }

  std::unique_ptr<platform::ScopedRegistration> caller_registration_;
};

}  // namespace davuz::test
