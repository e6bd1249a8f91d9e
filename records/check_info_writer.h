// The record-writing interface as the verification subsystems call it: the public class
// clsCheckInfo implements it, and the save and the undo reach it through the object context
// by its ProgID, so that its writes join their transaction.
#pragma once

#include <string>

#include "foundation/vocabulary.h"

namespace davuz::records {

/// What "davuzEvoro.clsCheckinfo" offers its callers.
class CheckInfoWriter {
 public:
  virtual ~CheckInfoWriter() = default;
  /// Writes one verification record; answers FInterID and FID of the row written.
  virtual foundation::DictionaryPtr SaveCheckinfo(const std::string& sdsn,
                                                  const foundation::DictionaryPtr& propBill) = 0;
  /// Writes one verification entry record.
  virtual void SaveCheckEntry(const std::string& sdsn, const foundation::DictionaryPtr& propDetail) = 0;
  /// Lowers (or with bFLag false restores) the remaining amounts of a source entry.
  virtual void UpdateCheckDetailinfo(const std::string& sdsn, const foundation::DictionaryPtr& propDetail,
                                     bool bFLag = true, bool bFIsCommit = false) = 0;
  /// Lowers the remaining amounts of a ledger row and sets its status.
  virtual void UpdateCheckContact(const std::string& sdsn, const foundation::DictionaryPtr& propBill) = 0;
};

}  // namespace davuz::records
