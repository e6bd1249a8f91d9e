// Removing the documents a verification made when it is undone: bills of returned notes,
// the receive and refund bills of transfers and offsets, the transfer-to partner's bills.
#pragma once

#include <cstdint>
#include <string_view>

#include "db/connection.h"
#include "foundation/vocabulary.h"

namespace davuz::frame {
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::undo {

/// What one undo needs to remove made documents: the call's frame, property string, side and
/// connection.
struct Removal {
  frame::RequestFrame& frame;
  std::string_view sdsn;
  bool arp;
  db::Connection& connection;
};

/// Refuses the undo, before anything of a record is removed, when a record of `rows` would
/// remove a document that its verification did not make (t_rp_CheckMadeBill), or the
/// transfer-to partner's bill has been audited or verified since (0x800440ab for an other
/// receivable or payable, 0x800440be for an advance).
void CheckRemovals(const Removal& removal, const Vector& rows);

/// Undoes one undo row, removing the documents its verification made where the row's flags
/// say so and reversing the record otherwise. Returns true when the row took the ordinary
/// reversal (`reverse` is called for it).
template <class Reverse>
bool UndoRow(const Removal& removal, const Dictionary& row, Reverse&& reverse);

// The cases, in the order they are tested. Each returns true when the row is done with.
bool RemoveReturnedNoteBill(const Removal& removal, const Dictionary& row);  ///< a returned note's bill
void ResetReturnedNote(const Removal& removal, const Dictionary& row);       ///< a returned note
bool RemoveTransferBills(const Removal& removal, const Dictionary& row);     ///< kinds 3 and 4
bool RemoveOffsetRefund(const Removal& removal, const Dictionary& row);      ///< kinds 5 and 6
bool RemoveReceiveBillWithTransfer(const Removal& removal, const Dictionary& row);

/// The documents made by verification `number` are no longer recorded once it is undone.
void ForgetMadeBills(db::Connection& connection, int32_t number);

template <class Reverse>
bool UndoRow(const Removal& removal, const Dictionary& row, Reverse&& reverse) {
  if (RemoveReturnedNoteBill(removal, row)) return false;
  ResetReturnedNote(removal, row);
  if (RemoveTransferBills(removal, row)) return false;
  if (RemoveOffsetRefund(removal, row)) return false;
  if (RemoveReceiveBillWithTransfer(removal, row)) return false;
  reverse();
  return true;
}

}  // namespace davuz::undo
