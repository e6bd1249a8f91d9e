// Undoing whole verifications (NewBillCheck.UnDoCheck): credit notices, contract amounts taken
// back, the undo rows of the numbers named, and the reversal of each record they hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/connection.h"
#include "foundation/dictionary.h"
#include "foundation/vector.h"

namespace davuz {
class RequestFrame;
}

namespace davuz::undo {

/// Source of the refusals of an undo (voucher made, numbers already undone).
inline constexpr const char* kSourceUndoCheck = "davuzEvoro.NewBillCheck.UndoCheck";
/// Source of the error for a client row without a verification number.
inline constexpr const char* kSourceMissingNumber = "davuzEvoro.newBillCheck.UnDoCheck";
/// Source of the refusal of records whose made documents this version cannot remove yet.
inline constexpr const char* kSourceUnDoCheck = "davuzEvoro.NewBillCheck.UnDoCheck";

/// NewBillCheck.UnDoCheck in the verification frame of `frame`'s object (no handler): every
/// record of the verification numbers ("FID") of `Vect` is undone, whatever rows the client
/// listed; `Vect` comes back holding the undo rows. `CheckID` is not used. An empty `Vect`
/// changes nothing. Errors reach the caller unchanged and nothing of the call remains.
void UnDoCheck(RequestFrame& frame, std::string_view sdsn, VectorPtr& Vect, bool arp, int32_t CheckID);

/// Replaces the rows of `Vect` with one undo row per verification record of the numbers it
/// names (keys of the record, the document's "FType" and "FIsInit", and "vctDetail" with the
/// record's entry sums), in database order. A row without "FID" fails with 0x80044043; a
/// record turned into a voucher fails with 0x800440be in `language_id`.
void LoadUndoRows(db::Connection& connection, VectorPtr& Vect, std::string_view language_id);

/// The ways an undo row is undone, in the order they are tested.
enum class UndoPath {
  Ordinary,                 ///< the record is reversed on its document
  ReturnedNoteBill,         ///< the bill made by a returned note is removed
  ReturnedNote,             ///< a returned note is reset, then the later tests apply
  TransferReceiveBill,      ///< the receive bill made by a receivable transfer is removed
  TransferredReceivable,    ///< the transfer-to partner's new bill is removed, then reversal
  TransferAdvanceBill,      ///< the bill made by an advance transfer is removed
  TransferredAdvance,       ///< the transfer-to partner's new advance is removed, then reversal
  OffsetRefund,             ///< the refund made by an offset is removed
  ReceiveBillWithTransfer,  ///< the receive or pay bill itself is removed
};

/// The first path of `row` that removes a document made by a verification, or nullopt when
/// the row takes the ordinary reversal alone.
std::optional<UndoPath> DocumentRemovalOf(const Dictionary& row);

/// The batch that reverses undo row `row` on its document: remaining amounts raised, record
/// and entries deleted, later records of the document raised, statuses reset.
std::string ReversalBatch(const Dictionary& row);

/// The verification numbers of the rows of `Vect`: positive "FID" values in order, repeats
/// kept, joined by "," ("12,15,12"); empty when there is none.
std::string NumbersOfRows(const Vector& Vect);

}  // namespace davuz::undo
