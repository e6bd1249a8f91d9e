// The source-entry and ledger-row updates behind clsCheckInfo.UpdateCheckDetailinfo and
// UpdateCheckContact: verified amounts raised, remaining amounts lowered, statuses set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "foundation/vocabulary.h"

namespace davuz::frame {
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::records {

/// The document entry table of a kind and its key columns (texts of the ledger's schema).
struct EntryTable {
  std::string_view table;     ///< "t_rp_arpbillEntry", "icsaleEntry", "t_rp_arbillofsh", ...
  std::string_view key;       ///< " where FInterID=" or " where FBillID="
  std::string_view entry;     ///< " and FEntryID=" or " and FIndex="
  bool receive_bill = false;  ///< lines of t_rp_newreceiveBill (receipts, payments, refunds)
};

/// The entry table of a document: opening balances first, then by kind (n+10 as n); none for
/// kinds without entries (transfer rows and the rest).
std::optional<EntryTable> EntryTableOf(int32_t type, int32_t is_init);

/// The amounts one entry is verified by, read from the line's dictionary.
struct EntryAmounts {
  double quantity = 0;  ///< "FCheckQuantity"
  Currency amount;      ///< "FCheckAmount"
  Currency amount_for;  ///< "FCheckAmountFor"
};

/// Reads "FCheckQuantity", "FCheckAmount" and "FCheckAmountFor". A key that is absent (or
/// Null) fails with 0x80044043 " Missing value: <key> " and `source`; a value that is no number
/// fails with the platform's conversion error. So no text of the caller reaches a statement.
EntryAmounts ReadEntryAmounts(const Dictionary& propDetail, const std::string& source);

/// The six ways an entry changes.
enum class EntryChange {
  Apply,           ///< a verification saved
  TakeBack,        ///< a verification undone
  ApplyRefund,     ///< a refund line: remaining quantity and amounts move by absolute values
  TakeBackRefund,  ///< the reverse of ApplyRefund
  LinkAdd,         ///< the source-link columns raised
  LinkTakeBack,    ///< the source-link columns lowered
};

/// One update of `table` for `change`, without its key conditions (the amount blocks end with
/// CRLF, the link blocks do not).
std::string EntryUpdateText(std::string_view table, const EntryAmounts& amounts, EntryChange change);

/// The statements UpdateCheckDetailinfo runs for an entry, in order: the amount update, then
/// (with `bFIsCommit`, never for a refund) the link update, each with the key conditions.
std::vector<std::string> CheckDetailStatements(const EntryTable& target, int32_t bill_id, int32_t entry_id,
                                               const EntryAmounts& amounts, bool bFLag, bool bFIsCommit, bool refund);

/// The batch UpdateCheckContact runs for `propBill`: the ledger row statement and the document
/// header statement of its kind. Amount keys ("FRemainAmountFor", "FCheckAmount",
/// "FCheckAmountFor") must be present: a missing one fails with 0x80044043 and `source`.
std::string CheckContactBatch(const Dictionary& propBill, const std::string& source);

/// clsCheckInfo.UpdateCheckDetailinfo in the plain-update frame of `frame`'s object: the
/// document entry of `propDetail` takes (`bFLag` true) or gives back (false) the verified
/// amounts; with `bFIsCommit` its link columns move too. A missing amount key fails before the
/// call is set up; database errors reach the caller unchanged.
void UpdateCheckDetailinfo(frame::RequestFrame& frame, std::string_view sdsn,
                           const foundation::DictionaryPtr& propDetail, bool bFLag = true, bool bFIsCommit = false);

/// clsCheckInfo.UpdateCheckContact in the plain-update frame: the document's ledger row and
/// header take the verified amounts, status bit 4 and the verification status (1 when nothing
/// remains in document currency, else 2). A missing amount key fails before the call is set up.
void UpdateCheckContact(frame::RequestFrame& frame, std::string_view sdsn, const foundation::DictionaryPtr& propBill);

/// One entry line as UpdateCheckDetailinfo reads it.
struct CheckDetailLine {
  EntryTable target;
  EntryAmounts amounts;
  int32_t bill_id = 0;   ///< "FBillID"
  int32_t entry_id = 0;  ///< "FEntryID"
};

/// Reads "FType", "FIsInit", "FBillID", "FEntryID" and the amounts; nothing for a kind without
/// entries. Absent keys and codes read as 0, absent amounts fail (ReadEntryAmounts), values
/// that are no number, and keys or codes with a fraction, fail naming their key.
std::optional<CheckDetailLine> ReadCheckDetailLine(const Dictionary& propDetail, const std::string& source);

/// The work of UpdateCheckDetailinfo on an open connection, without frame: the refund test of
/// a receive bill line, then the statements of CheckDetailStatements.
void ApplyCheckDetail(db::Connection& connection, const CheckDetailLine& line, bool bFLag, bool bFIsCommit);

}  // namespace davuz::records
