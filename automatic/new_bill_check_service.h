// What the automatic verification asks of "davuzEvoro.NewBillCheck" itself: a run over partners
// settles each through AutoCheck, and the row allocation verifies through the save by
// association and the manual save, each on an instance made by ProgID.
#pragma once

#include <string>

#include "automatic/auto_check.h"
#include "foundation/vocabulary.h"

namespace davuz::automatic {

/// ProgID of the class that offers the verification methods.
inline constexpr const char* kNewBillCheckProgId = "davuzEvoro.NewBillCheck";

/// The methods of "davuzEvoro.NewBillCheck" that the automatic verification calls.
class NewBillCheckService {
 public:
  virtual ~NewBillCheckService() = default;
  /// NewBillCheck.AutoCheck, answering the number used, the records written and the amount.
  virtual AutoCheckOutcome AutoCheckWithOutcome(const std::string& sdsn, bool arp,
                                                const foundation::DictionaryPtr& prop,
                                                const std::string& strFilter) = 0;
  /// NewBillCheck.SaveCheckByNumber.
  virtual void SaveCheckByNumber(const std::string& sdsn, const foundation::DictionaryPtr& propBill) = 0;
  /// NewBillCheck.SaveCheckinfo.
  virtual void SaveCheckinfo(const std::string& sdsn, foundation::VectorPtr& vctBill, foundation::VectorPtr& vctDetail,
                             bool arp) = 0;
};

}  // namespace davuz::automatic
