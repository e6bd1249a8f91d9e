// The public class clsCheckInfo: writes verification records and entries and updates the
// documents and ledger rows they touch. Joins its creator's transaction when it has one.
#pragma once

#include <string>

#include "foundation/vocabulary.h"
#include "frame/request_frame.h"
#include "platform/component.h"
#include "records/check_info_writer.h"

namespace davuz::component {

/// The verification record interface ("davuzEvoro.clsCheckInfo").
class clsCheckInfo : public platform::Component, public records::CheckInfoWriter {
 public:
  clsCheckInfo() : frame_(*this) {}

  /// Writes one verification record; answers FInterID and FID of the row written.
  foundation::DictionaryPtr SaveCheckinfo(const std::string& sdsn, const foundation::DictionaryPtr& propBill) override;
  /// Writes one verification entry record.
  void SaveCheckEntry(const std::string& sdsn, const foundation::DictionaryPtr& propDetail) override;
  /// Lowers (or with bFLag false restores) the remaining amounts of a source entry.
  void UpdateCheckDetailinfo(const std::string& sdsn, const foundation::DictionaryPtr& propDetail, bool bFLag = true,
                             bool bFIsCommit = false) override;
  /// Lowers the remaining amounts of a ledger row and sets its status.
  void UpdateCheckContact(const std::string& sdsn, const foundation::DictionaryPtr& propBill) override;

 private:
  frame::RequestFrame frame_;
};

}  // namespace davuz::component
