// The auditor "ziredOzed.RPAudit" of the bills a verification generates: sets the audit bit,
// and cancels it so that the bill can be removed again.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "foundation/vocabulary.h"
#include "platform/component.h"

namespace davuz::outside {

/// ProgID of the auditor.
inline constexpr const char* kRpAuditProgId = "ziredOzed.RPAudit";

/// The arguments of CheckBill that the verification passes by name or leaves out.
struct CheckBillOptions {
  bool bAutoBill = false;  ///< the bill was made by a verification
  bool bCancel = false;    ///< cancel the audit instead of auditing
  bool bIsCheck = false;   ///< the cancel comes from undoing the verification that uses the bill
  foundation::DictionaryPtr dict;  ///< options ("Credit" false: no credit check), may be null
};

/// The auditor's interface as the verification calls it.
class RpAuditService : public platform::Component {
 public:
  /// Audits (or with `options.bCancel` cancels the audit of) bill `bill_id` of family
  /// `bill_type` for user `user_id` on side `arp`.
  virtual void CheckBill(std::string_view props, int16_t bill_type, int32_t bill_id, int16_t user_id, bool arp,
                         const CheckBillOptions& options) = 0;
};

/// The default auditor: status bit 1 of the bill and of its ledger rows; a cancel is refused
/// with 0x800440AB while the bill's ledger rows have records of more than one verification
/// (the one that made it and another), unless `bIsCheck`.
std::shared_ptr<platform::Component> CreateRpAuditComponent();

}  // namespace davuz::outside
