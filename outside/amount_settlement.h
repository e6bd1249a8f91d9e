// The allocation service of "qzbArpAmountCheck.clsPublic": the open lines of a partner's two
// sides paired and sized so that each verified amount fits its line and both sides are equal.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "foundation/vocabulary.h"
#include "platform/component.h"

namespace davuz::outside {

/// ProgID of the allocation service: the ledger's public service component (the registry
/// ignores letter case, so it is the class of the default-account service too).
inline constexpr const char* kAmountSettlementProgId = "qzbArpAmountCheck.clsPublic";

/// What the automatic verification by row allocation calls.
class AmountSettlementService {
 public:
  virtual ~AmountSettlementService() = default;
  /// Allocates the lines of `debit` against those of `settlement` (allocation recordsets; either
  /// may be null): `lines` receives one Dictionary per line that takes part, with the verified
  /// "FCheckAmount", "FCheckAmountFor", "FCheckQuantity" and what a verification entry needs.
  /// `mode` 0 allocates amounts; `order` 1 takes the oldest lines first. Any other mode or
  /// order is refused with false.
  virtual bool AmtSettlement(std::string_view sdsn, foundation::RecordsetPtr& debit,
                             foundation::RecordsetPtr& settlement, foundation::VectorPtr& lines, int16_t mode,
                             int16_t order) = 0;
};

/// The allocation itself, without a component: the lines of both recordsets that take part.
///
/// The rule: every line counts by the direction it moves the partner's balance (a debit line
/// by the sign of its offered amount, a settlement line by the opposite sign), so that a
/// credit note on the debit side or a refund on the settlement side pays like the other side.
/// Lines of the two directions are paired in the order given (each recordset oldest first),
/// the other side's lines before the own side's lines of the opposite direction (invoices pay
/// against receipts before credit notes): first among lines of the same contract number, then
/// of the same order number, then all that is still open. Each pair takes the smaller of the two
/// open amounts in document currency, so no line takes more than it offers and both
/// directions verify the same total. A line verified in full takes its whole local amount and
/// quantity; a line verified in part takes the same share of them, to four decimals.
foundation::VectorPtr AllocateLines(const Recordset* debit, const Recordset* settlement);

/// The public service component: the default account and the allocation in one class.
std::shared_ptr<platform::Component> CreateArpPublicComponent();

}  // namespace davuz::outside
