// Undoing whole verifications (NewBillCheck.UnDoCheck): credit notices, contract amounts taken
// back, the undo rows of the numbers named, and the reversal of each record they hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/connection.h"
#include "foundation/vocabulary.h"

namespace davuz::frame {
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::undo {

/// Source of the refusals of an undo (voucher made, numbers already undone).
inline constexpr const char* kSourceUndoCheck = "davuzEvoro.NewBillCheck.UndoCheck";
/// Source of the error for a client row without a verification number.
inline constexpr const char* kSourceMissingNumber = "davuzEvoro.newBillCheck.UnDoCheck";
/// Source of the errors of removing the documents a verification made.
inline constexpr const char* kSourceUnDoCheck = "davuzEvoro.NewBillCheck.UnDoCheck";

/// NewBillCheck.UnDoCheck in the verification frame of `frame`'s object (no handler): every
/// record of the verification numbers ("FID") of `Vect` is undone, whatever rows the client
/// listed; `Vect` comes back holding the undo rows. `CheckID` is not used. An empty `Vect`
/// changes nothing. Errors reach the caller unchanged and nothing of the call remains.
void UnDoCheck(frame::RequestFrame& frame, std::string_view sdsn, foundation::VectorPtr& Vect, bool arp,
               int32_t CheckID);

/// Replaces the rows of `Vect` with one undo row per verification record of the numbers it
/// names (keys of the record, the document's "FType" and "FIsInit", and "vctDetail" with the
/// record's entry sums), in database order. A row without "FID" fails with 0x80044043; a
/// record turned into a voucher fails with 0x800440be in `language_id`.
void LoadUndoRows(db::Connection& connection, foundation::VectorPtr& Vect, std::string_view language_id);

/// The batch that reverses undo row `row` on its document: remaining amounts raised, record
/// and entries deleted, later records of the document raised, statuses reset.
std::string ReversalBatch(const Dictionary& row);

/// The verification numbers of the rows of `Vect`: positive "FID" values in order, repeats
/// kept, joined by "," ("12,15,12"); empty when there is none.
std::string NumbersOfRows(const Vector& Vect);

}  // namespace davuz::undo
