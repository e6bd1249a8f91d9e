// clsCheckInfo: each public method hands its frame to the record writer or the source
// updates, which run the frame of their own kind (record writer, plain update).
#include "component/cls_check_info.h"

#include "records/check_record_writer.h"
#include "records/source_updates.h"

namespace davuz::component {

foundation::DictionaryPtr clsCheckInfo::SaveCheckinfo(const std::string& sdsn,
                                                      const foundation::DictionaryPtr& propBill) {
  return records::SaveCheckinfo(frame_, sdsn, propBill);
}

void clsCheckInfo::SaveCheckEntry(const std::string& sdsn, const foundation::DictionaryPtr& propDetail) {
  records::SaveCheckEntry(frame_, sdsn, propDetail);
}

void clsCheckInfo::UpdateCheckDetailinfo(const std::string& sdsn, const foundation::DictionaryPtr& propDetail,
                                         bool bFLag, bool bFIsCommit) {
  records::UpdateCheckDetailinfo(frame_, sdsn, propDetail, bFLag, bFIsCommit);
}

void clsCheckInfo::UpdateCheckContact(const std::string& sdsn, const foundation::DictionaryPtr& propBill) {
  records::UpdateCheckContact(frame_, sdsn, propBill);
}

}  // namespace davuz::component
