// The removal of made documents during an undo: the checks that come before anything is
// removed, and the statements of each case in the order the undo tests them.
#include "undo/made_documents.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/error_table.h"
#include "frame/localization.h"
#include "frame/request_frame.h"
#include "ledger/codes.h"
#include "outside/rp_audit.h"
#include "undo/undo_check.h"
#include "verification/made_documents.h"
#include "verification/receive_bill_link.h"

namespace davuz::undo {
namespace {

constexpr const char* kSourceNoteBill = "ziredOzed.RPBillUpdate";
constexpr const char* kBillDeleted = "ReceiveBill has been Deleted ";

int32_t IntOf(const Dictionary& row, std::string_view key) {
  const Variant value = row.Value(key);
  return value.IsNull() || value.IsEmpty() ? 0 : value.ToLong();
}

std::string Num(int32_t value) { return std::to_string(value); }

/// The first row of `sql`, or nullptr when there is none.
foundation::RecordsetPtr FirstRow(db::Connection& connection, const std::string& sql) {
  foundation::RecordsetPtr rs = connection.Execute(sql);
  return rs->IsOpen() && !rs->IsEOF() ? rs : nullptr;
}

/// FBillID of the ledger row `contact`, or `message` (0x8004408b) when the row is gone.
foundation::RecordsetPtr ContactOf(const Removal& removal, const std::string& sql, bool localized,
                                   const char* message) {
  foundation::RecordsetPtr rs = FirstRow(removal.connection, sql);
  if (!rs) {
    if (localized)
      frame::RaiseLocalized(foundation::err::kRecordMissing, kSourceUnDoCheck, message, removal.frame.LanguageID());
    frame::RaiseFixed(foundation::err::kRecordMissing, kSourceUnDoCheck, message);
  }
  return rs;
}

int32_t BillOfContact(const Removal& removal, int32_t contact) {
  return ContactOf(removal, " select FBillID from t_rp_contact where FID=" + Num(contact), false, kBillDeleted)
      ->Value("FBillID")
      .ToLong();
}

/// Cancels the audit of generated receive bill `bill_id` on `side`.
void CancelAudit(const Removal& removal, int32_t bill_id, bool side, bool is_check, bool with_dict) {
  outside::CheckBillOptions options;
  options.bAutoBill = true;
  options.bCancel = true;
  options.bIsCheck = is_check;
  if (with_dict) {
    options.dict = Dictionary::Create();
    options.dict->Set("Credit", Variant(false));
  }
  removal.frame.Context()
      .CreateInstanceAs<outside::RpAuditService>(outside::kRpAuditProgId)
      ->CheckBill(removal.sdsn, ledger::AuditFamilyReceiveBill, bill_id, 0, side, options);
}

/// The contract links of bill `bill_id` taken back: the opposite of what its save sent.
void ReverseLinks(const Removal& removal, int32_t bill_id) {
  foundation::RecordsetPtr rs =
      FirstRow(removal.connection, "select FClassTypeid from t_rp_newreceivebill where fbillid=" + Num(bill_id));
  const int32_t class_type = rs ? rs->Value(0).ToLong() : 0;
  Dictionary request;
  request.Set("FLanguageID", Variant(removal.frame.LanguageID()));
  request.Set("FDestclassTypeid", Variant(class_type));
  request.Set(
      "FOperate",
      Variant(class_type == ledger::ClassReceivableRefund || class_type == ledger::ClassPayableRefund ? "+" : "-"));
  request.Set("FInterID", Variant(bill_id));
  request.Set("FSQLWhere", Variant(""));
  verification::CommitReceiveBillLink(*removal.frame.DataSource(), request);
}

/// The receive bill, its lines, its ledger row and the record (with its entries).
void DeleteReceiveBill(const Removal& removal, int32_t bill_id, int32_t contact, int32_t inter_id) {
  removal.connection.Execute(" delete from t_rp_arbillofsh where fbillid=" + Num(bill_id) + ";" +
                             " delete from t_rp_newreceivebill where fbillid=" + Num(bill_id) + ";" +
                             " delete from t_rp_contact where FID=" + Num(contact) + ";" +
                             " delete from t_RP_NewCheckInfo where FInterID=" + Num(inter_id) + ";" +
                             " delete from t_RP_CheckEntry where FInterID=" + Num(inter_id));
}

/// A receive or refund bill made by the verification: its ledger row unlocked, its audit
/// cancelled, its contract links taken back, then the bill with its record deleted.
void RemoveMadeReceiveBill(const Removal& removal, int32_t bill, int32_t contact, int32_t inter_id, bool side,
                           bool with_dict) {
  removal.connection.Execute(" update t_rp_contact set fstatus=1 where FID=" + Num(contact));
  CancelAudit(removal, bill, side, false, with_dict);
  ReverseLinks(removal, bill);
  DeleteReceiveBill(removal, bill, contact, inter_id);
}

bool IsOffsetRefund(const Dictionary& row) {
  const int32_t transfer = IntOf(row, "FTransfer");
  return (transfer == 2 || transfer == 3) && IntOf(row, "FTransferID") <= 0;
}

/// The old document of a transfer to another partner: its record names the partner's new bill.
bool IsTransferredDocument(const Dictionary& row) {
  return IntOf(row, "FZXID") > 0 && (IntOf(row, "FARToAR") == 1 || IntOf(row, "FPreToPre") == 1);
}

/// A receive or pay bill verified with a transfer id and FTransfer 1. The old advance of a
/// transfer may carry FTransfer 1 from its client, and so does a receipt set against payables
/// (kind 2, whose transfer id is its transfer row): both are the user's own bills and take the
/// ordinary reversal.
bool IsReceiveBillWithTransfer(const Dictionary& row) {
  const int32_t type = IntOf(row, "FType");
  return (type == ledger::TypeReceiptSide || type == ledger::TypePaymentSide) &&
         IntOf(row, "FTransfer") == ledger::TransferMade && IntOf(row, "FTransferID") > 0 &&
         !IsTransferredDocument(row) && IntOf(row, "FCheckType") != ledger::KindReceivableAgainstPayable;
}

[[noreturn]] void RefuseNotMade(const Removal& removal, const Dictionary& row, int32_t bill_id) {
  throw ComError(foundation::err::kCheckRefused, kSourceUnDoCheck,
                 frame::FormatLangString("单据%1不是核销%2生成的，反核销不能删除它", removal.frame.LanguageID(),
                                         {Variant(Num(bill_id)), Variant(Num(IntOf(row, "FID")))}));
}

/// Refuses unless verification "FID" of `row` made receive bill `bill_id` and `contact` (when
/// given) is its ledger row.
void RequireMadeReceiveBill(const Removal& removal, const Dictionary& row, int32_t bill_id) {
  if (!verification::WasMadeBy(removal.connection, IntOf(row, "FID"), verification::kMadeReceiveBill, bill_id)) {
    RefuseNotMade(removal, row, bill_id);
  }
}

}  // namespace

void CheckRemovals(const Removal& removal, const Vector& rows) {
  // A receive or refund bill the verification made whose ledger row is gone: its record can no
  // longer be read with the others, so the verification cannot be undone whole.
  std::vector<int32_t> numbers;
  for (const foundation::DictionaryPtr& row_ptr : rows) {
    // Only transfers and offsets make documents: other kinds never read the record of them.
    const int32_t number = IntOf(*row_ptr, "FID");
    const int32_t kind = IntOf(*row_ptr, "FCheckType");
    if (kind < ledger::KindTransferDocument || kind > ledger::KindReceiptAgainstPayment) continue;
    if (std::find(numbers.begin(), numbers.end(), number) != numbers.end()) continue;
    numbers.push_back(number);
    if (FirstRow(removal.connection, "select 1 from t_rp_CheckMadeBill m where m.FID=" + Num(number) +
                                         " and m.FBillTable=" + Num(verification::kMadeReceiveBill) +
                                         " and m.FContactID>0 and not exists(select 1 from t_rp_contact c "
                                         "where c.FID=m.FContactID)")) {
      if (kind == ledger::KindAdvanceAgainstAdvance || kind == ledger::KindReceiptAgainstPayment) {
        removal.frame.Raise(foundation::err::kRecordMissing, kSourceUnDoCheck, "退款单已经被删除 ");
      }
      frame::RaiseFixed(foundation::err::kRecordMissing, kSourceUnDoCheck, kBillDeleted);
    }
  }
  for (const foundation::DictionaryPtr& row_ptr : rows) {
    const Dictionary& row = *row_ptr;
    if (IntOf(row, "FUnTread") != 0) continue;  // the notes module's documents: its own checks
    const int32_t number = IntOf(row, "FID");
    const int32_t zx = IntOf(row, "FZXID");
    const int32_t contact = IntOf(row, "FContactID");
    bool done = false;
    if (IntOf(row, "FARToAR") == 1) {
      if (zx <= 0) {
        RequireMadeReceiveBill(removal, row, BillOfContact(removal, contact));
        done = true;
      } else {
        if (!verification::WasMadeBy(removal.connection, number, verification::kMadeArpBill, zx)) {
          RefuseNotMade(removal, row, zx);
        }
        if (FirstRow(removal.connection, " select 1 from t_rp_arpbill where FBillID=" + Num(zx) + " and FStatus>0 ")) {
          frame::RaiseFixed(foundation::err::kTransferChecked, kSourceUnDoCheck,
                            " Transfer ARPBill has been Checked or Audited ");
        }
      }
    }
    if (!done && IntOf(row, "FPreToPre") == 1) {
      if (zx <= 0) {
        const int32_t bill = IntOf(row, "FBillID");
        if (BillOfContact(removal, contact) != bill) RefuseNotMade(removal, row, bill);
        RequireMadeReceiveBill(removal, row, bill);
        done = true;
      } else {
        RequireMadeReceiveBill(removal, row, zx);
        if (FirstRow(removal.connection,
                     " select 1 from t_rp_NewReceiveBill where FBillID=" + Num(zx) + " and FStatus>0 ")) {
          removal.frame.Raise(foundation::err::kCheckRefused, kSourceUnDoCheck,
                              "转销生成的预收(付)单已经审核或核销,不允许取消核销！");
        }
      }
    }
    if (done) continue;
    if (IsOffsetRefund(row)) {
      const int32_t bill = IntOf(row, "FBillID");
      foundation::RecordsetPtr rs = ContactOf(
          removal, " select FBillID,FRP from t_rp_contact where FID=" + Num(contact), true, "退款单已经被删除 ");
      if (rs->Value("FBillID").ToLong() != bill) RefuseNotMade(removal, row, bill);
      RequireMadeReceiveBill(removal, row, bill);
    } else if (IsReceiveBillWithTransfer(row)) {
      RequireMadeReceiveBill(removal, row, BillOfContact(removal, contact));
    }
  }
}

bool RemoveReturnedNoteBill(const Removal& removal, const Dictionary& row) {
  if (!(IntOf(row, "FUnTreadID") > 0 && IntOf(row, "FUnTread") != 0)) return false;
  const int32_t contact = IntOf(row, "FContactID");
  foundation::RecordsetPtr rs =
      ContactOf(removal, " select FBillID,Frp from t_rp_contact where FID=" + Num(contact), false, kBillDeleted);
  const int32_t bill = rs->Value("FBillID").ToLong();
  const bool side = rs->Value("Frp").ToLong() == 1;
  removal.connection.Execute(" update t_rp_contact set fstatus=1 where FBILLID=" + Num(bill));
  CancelAudit(removal, bill, side, false, false);
  removal.connection.Execute(" delete from t_rp_arbillofsh where fbillid=" + Num(bill) + ";" +
                             " delete from t_rp_newreceivebill where fbillid=" + Num(bill) + ";" +
                             " delete from t_rp_contact where FID=" + Num(contact) + ";" +
                             " delete from t_RP_NewCheckInfo where FInterID=" + Num(IntOf(row, "FInterID")));
  return true;
}

void ResetReturnedNote(const Removal& removal, const Dictionary& row) {
  if (!(IntOf(row, "FUnTreadID") == 0 && IntOf(row, "FUnTread") != 0)) return;
  const std::string contact = Num(IntOf(row, "FContactID"));
  const std::string bill = Num(BillOfContact(removal, IntOf(row, "FContactID")));
  db::Connection& connection = removal.connection;
  connection.Execute(" update t_rp_bill set fstatus=fstatus-10,FUnTreadDate=Null where FReceiveBillID=" + bill +
                     "\r\n;\r\n" +
                     "update t_rp_arbillofsh set fcheckAmount=0,FCheckAmountfor=0,FCheckQty=0,"
                     "FRemainamount=FAmount_Entry,FRemainamountfor=FAmountfor_Entry,FRemainQty=FQuantity where fbillid=" +
                     bill + "\r\n");
  foundation::RecordsetPtr init = FirstRow(connection,
                                           "select t4.FIsInit from t_RP_bill t4 \r\n"
                                           "  inner join  t_rp_NewreceiveBill t1 on t1.FSourceID=t4.FBillID\r\n"
                                           "  inner join t_rp_contact t2 on t1.FBillID=t2.FBillID \r\n"
                                           "  inner join t_rp_newcheckinfo t3 on t3.FContactID=t2.FID  \r\n"
                                           "  where t3.FContactID=" +
                                               contact);
  if (!init || init->Value(0).IsNull() || init->Value(0).ToLong() != 1) return;
  // An opening-balance note: the other bill made from it goes, unless audited or vouchered.
  foundation::RecordsetPtr other =
      FirstRow(connection,
               "select t3.FbillID,t3.FRP,t3.FVoucherID,t3.FStatus from  t_rp_NewreceiveBill t1  \r\n"
               " inner join t_rp_contact t2 on t1.FBillID=t2.FBillID\r\n"
               " inner join t_RP_Arpbill t3 on t1.FSourceID=t3.FSourceID\r\n"
               " where t2.FID=" +
                   contact);
  const std::string language = removal.frame.LanguageID();
  if (!other)
    frame::RaiseLocalized(foundation::err::kCheckRefused, kSourceNoteBill,
                          "对应的单据可能已被其它用户取消，不能取消退票！", language);
  if (other->Value("FStatus").ToLong() > 0) {
    frame::RaiseLocalized(foundation::err::kCheckRefused, kSourceNoteBill, "对应的单据已经审核，不能取消退票！",
                          language);
  }
  if (other->Value("FVoucherID").ToLong() > 0) {
    frame::RaiseLocalized(foundation::err::kCheckRefused, kSourceNoteBill, "对应的单据已经生成凭证，不能取消退票！",
                          language);
  }
  const std::string other_bill = Num(other->Value("FbillID").ToLong());
  connection.Execute("delete from t_rp_Arpbillentry where FBillID=" + other_bill + ";" +
                     "delete from t_rp_ArpBill where FBillID=" + other_bill);
  foundation::RecordsetPtr source = FirstRow(connection,
                                             " select FSourceID from t_rp_NewreceiveBill t1 \r\n"
                                             " inner join t_rp_contact t2 on t1.FBillID=t2.FBillID\r\n"
                                             " inner join t_rp_newcheckinfo t3 on t3.FContactID=t2.FID\r\n"
                                             " where t3.FContactID=" +
                                                 contact);
  if (!source) frame::RaiseFixed(foundation::err::kRecordMissing, kSourceUnDoCheck, kBillDeleted);
  connection.Execute(" update t_rp_bill set fstatus=fstatus-10,FUnTreadDate=Null where FIsInit=1 and FBillID=" +
                     Num(source->Value("FSourceID").ToLong()));
}

bool RemoveTransferBills(const Removal& removal, const Dictionary& row) {
  const int32_t zx = IntOf(row, "FZXID");
  const int32_t contact = IntOf(row, "FContactID");
  const int32_t inter_id = IntOf(row, "FInterID");
  db::Connection& connection = removal.connection;
  if (IntOf(row, "FARToAR") == 1) {
    if (zx <= 0) {
      // The receive bill that settled the transferred receivable.
      RemoveMadeReceiveBill(removal, BillOfContact(removal, contact), contact, inter_id, removal.arp, true);
      return true;
    }
    // The transfer-to partner's bill, its lines, plans and ledger row; the old document's
    // record goes on to its reversal.
    const std::string id = Num(zx);
    connection.Execute(std::string(" delete from ") + (removal.arp ? "t_rp_Plan_Ar" : "t_rp_Plan_Ap") +
                       " where FOrgID=" + "(select FID from t_rp_contact " + " where FRPBillID=" + id + ")" + ";" +
                       " delete from t_RP_ARPBillEntry where FBillID =" + id + " ; " +
                       " delete from t_RP_ARPBill where FBillID =" + id + " ; " +
                       " delete from t_RP_Contact where FRPBillID=" + id);
  }
  if (IntOf(row, "FPreToPre") == 1) {
    if (zx <= 0) {
      // The refund or receive bill that moved the advance away.
      BillOfContact(removal, contact);
      RemoveMadeReceiveBill(removal, IntOf(row, "FBillID"), contact, inter_id, removal.arp, false);
      return true;
    }
    const std::string id = Num(zx);
    connection.Execute(" delete from t_rp_arbillofsh where FBillID =" + id + " ; " +
                       " delete from t_rp_newreceivebill where FBillID =" + id + " ; " +
                       " delete from t_RP_Contact where FBillID=" + id + ";");
  }
  return false;
}

bool RemoveOffsetRefund(const Removal& removal, const Dictionary& row) {
  if (!IsOffsetRefund(row)) return false;
  const int32_t contact = IntOf(row, "FContactID");
  foundation::RecordsetPtr rs =
      ContactOf(removal, " select FBillID,FRP from t_rp_contact where FID=" + Num(contact), true, "退款单已经被删除 ");
  RemoveMadeReceiveBill(removal, IntOf(row, "FBillID"), contact, IntOf(row, "FInterID"),
                        rs->Value("FRP").ToLong() == ledger::RpReceivable, false);
  return true;
}

bool RemoveReceiveBillWithTransfer(const Removal& removal, const Dictionary& row) {
  if (!IsReceiveBillWithTransfer(row)) return false;
  const int32_t contact = IntOf(row, "FContactID");
  const int32_t bill = BillOfContact(removal, contact);
  CancelAudit(removal, bill, IntOf(row, "FType") == ledger::TypeReceiptSide, true, false);
  DeleteReceiveBill(removal, bill, contact, IntOf(row, "FInterID"));
  return true;
}

void ForgetMadeBills(db::Connection& connection, int32_t number) {
  connection.Execute("delete from t_rp_CheckMadeBill where FID=" + Num(number));
}

}  // namespace davuz::undo
