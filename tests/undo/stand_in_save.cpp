// The stand-in save: the steps of the manual save for kinds 0 to 2, written with the record
// writer and source updates of the ledger and the default outside components.
#include "tests/undo/stand_in_save.h"

#include <string>

#include "component/cls_check_info.h"
#include "db/connection.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/request_frame.h"
#include "outside/balance_update.h"
#include "outside/bill_update.h"
#include "verification/receivable_payable.h"
#include "verification/update_credit.h"

namespace davuz::test {
namespace {

// Writes a verification into the ledger for the undo tests to reverse. BuildVectors turns a
// StandInCheck into one vector of documents and one flat vector of lines, and StandInSave takes
// both through the save inside the frame's Verification call, one document at a time, under one
// shared number. The dictionaries carry the state: steps add keys such as FRemainAmount,
// FTransferID, FID and FInterID that later steps read or store, so their order matters. Amount
// sums that come back null or empty count as zero money.
Currency MoneyOr0(const Variant& value) { return value.IsNull() || value.IsEmpty() ? Currency{} : value.ToCurrency(); }

}  // namespace

// Both arguments are replaced by new vectors. The lines of all documents share one vector, and
// FContactID is what ties a line back to its document when StandInSave filters them.
void BuildVectors(const StandInCheck& check, foundation::VectorPtr& vctBill, foundation::VectorPtr& vctDetail) {
  vctBill = Vector::Create();
  vctDetail = Vector::Create();
  for (const StandInRow& doc : check.rows) {
    auto row = Dictionary::Create();
    row->Set("FCheckDate", Variant("2026-12-15"));
    row->Set("FCheckType", Variant(check.kind));
    row->Set("FCheckManer", Variant(check.manner));
    row->Set("FContactID", Variant(doc.contact));
    row->Set("FType", Variant(doc.type));
    row->Set("FIsInit", Variant(doc.is_init));
    row->Set("FBillID", Variant(doc.bill));
    row->Set("FCheckAmount", Variant(doc.amount));
    row->Set("FCheckAmountFor", Variant(doc.amount_for));
    row->Set("FCurrencyID", Variant(int32_t{1}));
    row->Set("FExchangeRate", Variant(1.0));
    row->Set("FExplanation", Variant("undo test"));
    // Other kinds leave these keys out. StandInSave reads FOpposite with a default of 0, so a
    // missing key means the verification's own side.
    if (check.kind == 2) {
      row->Set("FTransfer", Variant(int32_t{1}));
      row->Set("FOpposite", Variant(doc.opposite));
    }
    vctBill->Add(row);
    for (const StandInLine& entry : doc.lines) {
      auto line = Dictionary::Create();
      line->Set("FContactID", Variant(doc.contact));
      line->Set("FType", Variant(doc.type));
      line->Set("FIsInit", Variant(doc.is_init));
      line->Set("FBillID", Variant(doc.bill));
      line->Set("FEntryID", Variant(entry.entry));
      line->Set("FCheckAmount", Variant(entry.amount));
      line->Set("FCheckAmountFor", Variant(entry.amount_for));
      line->Set("FCheckQuantity", Variant(entry.quantity));
      // The line takes its side from check.arp, while StandInSave sets FRP on the document rows
      // from its own arp argument. The caller has to pass the same side to both.
      line->Set("FRP", Variant(int32_t{check.arp ? 1 : 0}));
      vctDetail->Add(line);
    }
  }
}

// The vectors are changed in place. The kind is read from the first document only (Item counts
// from 1), so vctBill must not be empty and must not mix kinds.
int32_t StandInSave(frame::RequestFrame& frame, const std::string& sdsn, foundation::VectorPtr& vctBill,
                    foundation::VectorPtr& vctDetail, bool arp, bool commit_links) {
  return frame.Verification(sdsn, [&]() -> int32_t {
    frame::CDataSource& data_source = *frame.DataSource();
    db::ConnectionPtr connection = data_source.Connection();
    const platform::ObjectContext& context = frame.Context();
    // Flipping the sign carries no information; the write is there to take the lock row. It stands
    // before the number is read so that two saves do not compute the same maximum.
    connection->Execute("Update t_rp_LockTable SET FInterID=-FInterID ");
    const int32_t kind = vctBill->Item(1)->Value("FCheckType").ToLong();
    // An empty table gives 0+1, so numbering starts at 1. A highest number of 7 gives 8, and once
    // the records of 8 are gone the next save gets 8 again.
    const int32_t number =
        connection->Execute(" select isnull(max(FID),0)+1 FID from t_rp_newcheckinfo ")->Value(0).ToLong();

    for (const foundation::DictionaryPtr& row : *vctBill) {
      const std::string contact = std::to_string(row->Value("FContactID").ToLong());
      foundation::RecordsetPtr doc =
          connection->Execute("select FAmountFor,FAmount from t_rp_contact where FID=" + contact);
      // A sum over no records still returns one row, holding nulls, so a document's first
      // verification needs MoneyOr0.
      foundation::RecordsetPtr sums = connection->Execute(
          "select sum(FCheckAmountFor)FCheckAmountFor,sum(FCheckAmount)FCheckAmount from t_rp_newcheckinfo where "
          "FContactID=" +
          contact);
      // Document amount less earlier verifications less this one: 500 with 100 verified before and
      // 40 now leaves 360. This must be worked out before SaveCheckinfo stores the record, or the
      // current amount would be subtracted twice.
      const Currency remain_for = doc->Value("FAmountFor").ToCurrency() - MoneyOr0(sums->Value("FCheckAmountFor")) -
                                  row->Value("FCheckAmountFor").ToCurrency();
      const Currency remain = doc->Value("FAmount").ToCurrency() - MoneyOr0(sums->Value("FCheckAmount")) -
                              row->Value("FCheckAmount").ToCurrency();
      row->Set("FRemainAmountFor", Variant(remain_for));
      row->Set("FRemainAmount", Variant(remain));

      if (kind == 2) {
        // The transfer contact: a type-9 copy of the document's ledger row with the verified amounts.
        connection->Execute(
            " Insert into  t_RP_Contact(FYear,FPeriod,FRP,FType,FDate,FFIncDate,FNumber, FItemClassID,FCustomer,"
            "FDepartment,FEmployee,FCurrencyID,FExchangeRate,  FInvoiceID,FRPBillID,FBegID,FContractNo,FAccountID,"
            "FAmount,FAmountFor,FRPDate,FStatus,FExplanation)  select FYear,FPeriod,FRP,9,'2026-12-15','2026-12-15',"
            " FNumber,FItemClassID,FCustomer,FDepartment,FEmployee,FCurrencyID,FExchangeRate, FInvoiceID,FRPBillID,"
            "FBegID,FContractNo,0," + row->Value("FCheckAmount").ToCurrency().ToString() + "," +
            row->Value("FCheckAmountFor").ToCurrency().ToString() +
            ",FRPDate,1, 'transfer' from t_RP_Contact where FID=" + contact);
        // The insert leaves FID to the database, so the new row is looked up as the highest type-9
        // FID with the same FNumber; an older transfer of the same document has a lower one.
        int32_t transfer_id =
            connection
                ->Execute(" select max(FID) FID from t_rp_contact where FType=9 and FNumber=(select FNumber "
                          " from t_rp_contact where fid=" + contact + ")")
                ->Value(0)
                .ToLong();
        row->Set("FTransferID", Variant(transfer_id));
        // FOpposite 0 keeps the side of the verification and anything else flips it: with arp
        // true, a document marked 1 is posted with side false.
        const bool side = row->GetValue("FOpposite", Variant(int32_t{0})).ToLong() == 0 ? arp : !arp;
        context.CreateInstanceAs<outside::BalanceUpdateService>(outside::kBalanceUpdateProgId)
            ->Post(sdsn, 9, transfer_id, true, side);
      }
      row->Set("FID", Variant(number));
      row->Set("FRP", Variant(int32_t{arp ? 1 : 0}));
      auto writer = context.CreateInstanceAs<component::clsCheckInfo>("davuzEvoro.clsCheckinfo");
      foundation::DictionaryPtr record = writer->SaveCheckinfo(sdsn, row);

      // The whole line vector is scanned for each document. Two rows with the same contact would
      // therefore each save all lines of that contact.
      for (const foundation::DictionaryPtr& line : *vctDetail) {
        if (line->Value("FContactID").ToLong() != row->Value("FContactID").ToLong()) continue;
        // The source of a transfer line is the type-9 contact created above, so FTransferID must
        // already be on the row.
        if (kind == 2) {
          line->Set("FBillID_SRC", row->Value("FTransferID"));
          line->Set("FEntryID_SRC", Variant(int32_t{0}));
          line->Set("FType_SRC", Variant(int32_t{9}));
          line->Set("FIsinit_SRC", Variant(int32_t{0}));
          line->Set("FAmount_SRC", line->Value("FCheckAmount"));
          line->Set("FAmountFor_SRC", line->Value("FCheckAmountFor"));
          line->Set("FQty_SRC", line->Value("FCheckQuantity"));
        }
        line->Set("FInterID", record->Value("FInterID"));
        line->Set("FID", record->Value("FID"));
        auto entry_writer = context.CreateInstanceAs<component::clsCheckInfo>("davuzEvoro.clsCheckinfo");
        entry_writer->SaveCheckEntry(sdsn, line);
        entry_writer->UpdateCheckDetailinfo(sdsn, line, true, commit_links);
      }
      const int32_t type = row->Value("FType").ToLong();
      if (type != 5 && type != 6) {
        // UpdateRPDetail takes a non-const reference and the loop variable is const, so a second
        // pointer to the same dictionary is passed.
        foundation::DictionaryPtr argument = row;
        context.CreateInstanceAs<outside::BillUpdateService>(outside::kBillUpdateProgId)
            ->UpdateRPDetail(sdsn, argument);
      }
      writer->UpdateCheckContact(sdsn, row);
    }
    if (kind == 2) {
      verification::WriteContractCommitForYingShouChongYingFu(*connection, "+", std::to_string(number), "chs");
    }
    // Runs once per number, after the records of all documents are written.
    verification::UpdateCredit(context, sdsn, number, 1);
    connection->Close();
    return number;
  });
}

}  // namespace davuz::test
