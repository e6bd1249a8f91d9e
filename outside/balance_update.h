// The balance poster "ziredOzed.NewBalUpdate": a transfer row of a verification is posted to
// (or taken back from) the partner's balance per currency and accounting period.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/component.h"

namespace davuz::outside {

/// ProgID of the balance poster.
inline constexpr const char* kBalanceUpdateProgId = "ziredOzed.NewBalUpdate";

/// The balance poster's interface as the verification calls it.
class BalanceUpdateService : public platform::Component {
 public:
  /// Posts (`post` true) or takes back (false) the ledger row `FID` of document type `type`
  /// (9: a transfer row) on the side `arp` (true: receivable).
  virtual void Post(std::string_view props, int16_t type, int32_t& FID, bool post, bool arp) = 0;
};

/// The default poster: the ledger row must exist in t_RP_Contact with the type given; its
/// amounts are added to (posting) or taken from (taking back) the partner balance
/// t_rp_ContactBal of the row's side, partner, currency, year and period, in the caller's
/// transaction. The row's own FRP decides the side (see balance_update.cpp).
std::shared_ptr<platform::Component> CreateBalanceUpdateComponent();

}  // namespace davuz::outside
