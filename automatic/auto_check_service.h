// The automatic verification as a run over many partners calls it: "davuzEvoro.NewBillCheck"
// created inside the run's transaction, answering what each call verified.
#pragma once

#include <string>

#include "automatic/auto_check.h"
#include "foundation/dictionary.h"

namespace davuz::automatic {

/// ProgID of the class that offers AutoCheck.
inline constexpr const char* kNewBillCheckProgId = "davuzEvoro.NewBillCheck";

/// What "davuzEvoro.NewBillCheck" offers a run over partners besides its public methods.
class AutoCheckService {
 public:
  virtual ~AutoCheckService() = default;
  /// NewBillCheck.AutoCheck, answering the number used, the records written and the amount.
  virtual AutoCheckOutcome AutoCheckWithOutcome(const std::string& sdsn, bool arp, const DictionaryPtr& prop,
                                                const std::string& strFilter) = 0;
};

}  // namespace davuz::automatic
