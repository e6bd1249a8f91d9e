// A save of verifications of kinds 0 to 2 made of the record writer, the source updates and
// the outside components in the order of the manual save, so that the undo has real saved
// ledgers to give back: lock row, number, amount check, transfer contact, record, entries,
// document update, ledger row, contract amounts, credit notice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/vocabulary.h"

namespace davuz::frame {
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::test {

/// One entry line of a document in a verification.
struct StandInLine {
  int32_t entry = 0;
  Currency amount;
  Currency amount_for;
  double quantity = 0;
};

/// One document of a verification with the amount verified now and its lines.
struct StandInRow {
  int32_t contact = 0;
  int32_t type = 0;
  int32_t is_init = 0;
  int32_t bill = 0;
  Currency amount;
  Currency amount_for;
  std::vector<StandInLine> lines;
  int32_t opposite = 0;  ///< kind 2: 1 when the document belongs to the other side
};

/// A whole verification.
struct StandInCheck {
  int32_t kind = 0;
  int32_t manner = 1;
  bool arp = true;
  bool commit_links = false;  ///< the entries move their link columns too (save by association)
  std::vector<StandInRow> rows;
};

/// The client's two vectors of `check`.
void BuildVectors(const StandInCheck& check, foundation::VectorPtr& vctBill, foundation::VectorPtr& vctDetail);

/// Saves the verification of the two vectors in the verification frame of `frame`'s object and
/// answers its number.
int32_t StandInSave(frame::RequestFrame& frame, const std::string& sdsn, foundation::VectorPtr& vctBill,
                    foundation::VectorPtr& vctDetail, bool arp, bool commit_links = false);

}  // namespace davuz::test
