// Verification by association (NewBillCheck.SaveCheckByNumber): a receipt or payment bill
// verified against exactly the documents its lines are linked to, with the linked amounts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/connection.h"
#include "foundation/vocabulary.h"

namespace davuz::frame {
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::automatic {

/// Source of every failure of the save by association; each comes out as 0x800440BE.
inline constexpr const char* kSourceSaveCheckByNumber = "davuzEvoro.NewBillCheck.SaveCheckinfo";

/// NewBillCheck.SaveCheckByNumber in the verification frame of `frame`'s object: one
/// verification of bill `propBill` "FBillID" on side "FRP" under a new number (or, with
/// "FUpdate", the records again under "FCheckID" with balances untouched). The whole call is
/// one transaction: a failure anywhere leaves nothing of it. `propBill` "FCheckDate" comes back
/// as the effective date.
void SaveCheckByNumber(frame::RequestFrame& frame, std::string_view sdsn, const foundation::DictionaryPtr& propBill);

/// The effective date of a verification of bill `bill_id`: the latest of `requested`, the
/// bill's FFincDate and the latest FFincDate of the documents its lines are linked to (today
/// where there is none). A bill that does not exist fails with 0x8004408B.
DateTime GetAssocCheckDate(db::Connection& connection, DateTime requested, int32_t bill_id);

/// The query of the bill's own document row with the total settled over its linked lines.
std::string AssocBillSql(int32_t bill_id);
/// The query of the bill's linked lines, seen from the bill's side.
std::string AssocBillLinesSql(int32_t bill_id);
/// The query of the documents the bill's lines are linked to, one row per document.
std::string AssocSourcesSql(bool arp, int32_t bill_id);
/// The query of the bill's lines linked to source document `source_bill_id` of class
/// `class_type`, seen from the source document's side.
std::string AssocSourceLinesSql(bool arp, int32_t bill_id, int32_t source_bill_id, int32_t class_type);

/// BuildAssocBillRecords: one verification record per row of `sql`, from `base` (the caller's
/// bill or the bill's record), with the verified and remaining amounts and "FResult".
foundation::VectorPtr BuildAssocBillRecords(db::Connection& connection, double rate, const std::string& sql,
                                            const Dictionary& base, bool use_row_rate, std::string_view language_id);
/// BuildAssocEntryRecords: one entry record per row of `sql` under record `parent`.
foundation::VectorPtr BuildAssocEntryRecords(db::Connection& connection, const std::string& sql,
                                             const Dictionary& parent, std::string_view language_id);
/// CheckAssocOverflow: "0", or the refusal when document `contact_id`'s verified total with
/// `amount_for` would exceed its amount.
std::string CheckAssocOverflow(db::Connection& connection, int32_t contact_id, Currency amount_for,
                               std::string_view language_id);

}  // namespace davuz::automatic
