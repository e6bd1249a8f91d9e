// The balance poster "ziredOzed.NewBalUpdate": a transfer row of a verification is posted to
// (or taken back from) the partner's balance.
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

/// The default poster: the row must exist in t_RP_Contact with the type given; nothing else is
/// kept (the ledger has no partner balance table of its own yet).
std::shared_ptr<platform::Component> CreateBalanceUpdateComponent();

}  // namespace davuz::outside
