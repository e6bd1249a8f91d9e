// Automatic verification by row allocation (NewBillCheck.DoAutocheck): receipts verified by
// association first, then the open lines of both sides allocated and saved as one verification.
#pragma once

#include <string_view>

#include "foundation/vocabulary.h"

namespace davuz::frame {
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::automatic {

/// The answers of DoAutocheck ("FFlag").
enum class AutocheckFlag : int32_t {
  Done = 0,              ///< done, or nothing to do
  NoPartner = -1,        ///< the partner is not in t_item
  OppositeSigns = -2,    ///< the two sides' totals have opposite signs
  AllocationFailed = -3, ///< the allocation component answered false
  NothingAllocated = -4, ///< the allocation returned no lines
  Failed = -5,           ///< an error; FMsg carries its description
};

/// NewBillCheck.DoAutocheck in the verification frame of `frame`'s object: answers a
/// Dictionary with "FFlag" and "FMsg" for every business outcome. Stage 1 (verification type 0)
/// saves each linked receipt by association in a transaction of its own, before this call's own
/// transaction first writes; stage 3 saves the allocated lines inside this call's transaction.
/// An error before the partner is read is raised instead.
foundation::DictionaryPtr DoAutocheck(frame::RequestFrame& frame, std::string_view sdsn,
                                      const foundation::DictionaryPtr& prop);

/// SidesAgreeInSign: false exactly when the debit lines' offered total and the settlement
/// lines' offered total have opposite signs (a zero total agrees with either).
bool SidesAgreeInSign(const foundation::RecordsetPtr& debit, const foundation::RecordsetPtr& settlement);

}  // namespace davuz::automatic
