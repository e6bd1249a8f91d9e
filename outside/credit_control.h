// Credit control "R5IDiziZovara.clsSetData": told after every saved verification and before
// every undo, so that the partners' credit can follow.
#pragma once

#include <memory>

#include "foundation/vocabulary.h"
#include "platform/component.h"

namespace davuz::outside {

/// ProgID of credit control.
inline constexpr const char* kCreditControlProgId = "R5IDiziZovara.clsSetData";
/// Function code under which the default component records the notices in the business log.
inline constexpr const char* kCreditNoticeFunction = "CreditNotice";

/// Credit control's interface as the verification calls it.
class CreditControlService : public platform::Component {
 public:
  /// The notice: "sDsn", "BillSource" (1), "ActType" (7), "DoSwitch" (1 saved, 0 undone) and
  /// "FGroupNo" (the verification number). The result is not read by the verification.
  virtual Variant AdjustCredit(foundation::DictionaryPtr& dict) = 0;
};

/// The default component: records each notice as a row of t_Log with function code
/// kCreditNoticeFunction and the text "ActType=7;BillSource=1;DoSwitch=<d>;FGroupNo=<n>", in
/// the creator's transaction; nothing else.
std::shared_ptr<platform::Component> CreateCreditControlComponent();

}  // namespace davuz::outside
