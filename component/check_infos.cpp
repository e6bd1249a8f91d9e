// CheckInfos: each public method runs its frame and calls the query or the selection that
// answers it.
#include "component/check_infos.h"

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "queries/check_list.h"
#include "queries/check_log.h"
#include "queries/item_balance.h"
#include "queries/voucher_sources.h"
#include "selection/bill_check_list.h"
#include "selection/bill_detail.h"

namespace davuz::component {

foundation::RecordsetPtr CheckInfos::GetItemBalList(const std::string& sdsn, int16_t iType, int32_t lngInvoiceID) {
  return frame_.Query(sdsn, [&] { return queries::GetItemBalList(*frame_.DataSource(), iType, lngInvoiceID); });
}

foundation::RecordsetPtr CheckInfos::GetCheckID(const std::string& sdsn, bool arp) {
  return frame_.Query(sdsn, [&] { return queries::GetCheckID(*frame_.DataSource(), arp); });
}

foundation::RecordsetPtr CheckInfos::getlist(const std::string& sdsn, bool arp, const foundation::DictionaryPtr& prop,
                                             const std::string& strFilter, const std::string& strSort) {
  return queries::GetList(frame_, sdsn, arp, prop, strFilter, strSort);
}

foundation::RecordsetPtr CheckInfos::getlistSum(const std::string& sdsn, bool arp,
                                                const foundation::DictionaryPtr& prop, const std::string& strFilter) {
  return queries::GetListSum(frame_, sdsn, arp, prop, strFilter);
}

foundation::RecordsetPtr CheckInfos::GetCheckInfoList(const std::string& sdsn, bool arp,
                                                      const foundation::DictionaryPtr& prop,
                                                      const std::string& strFilter, const std::string& strSort) {
  return queries::GetCheckInfoList(frame_, sdsn, arp, prop, strFilter, strSort);
}

foundation::RecordsetPtr CheckInfos::GetZXForVoucher(const std::string& sdsn, bool arp, const std::string& sFilter) {
  return queries::GetZXForVoucher(frame_, sdsn, arp, sFilter);
}

foundation::RecordsetPtr CheckInfos::GetYsZxForVoucher(const std::string& sdsn, bool arp) {
  return queries::GetYsZxForVoucher(frame_, sdsn, arp);
}

foundation::DictionaryPtr CheckInfos::GetBillCheckList(const std::string& sdsn, const Variant& prop) {
  return selection::GetBillCheckList(frame_, sdsn, prop);
}

void CheckInfos::CreateBillCheckList(const db::ConnectionPtr& cnn) {
  frame_.Unframed([&] {
    if (!cnn)
      throw ComError(foundation::err::kInvalidCall, "davuzEvoro.CheckInfos.CreateBillCheckList", "cnn is Nothing");
    selection::CreateBillCheckList(*cnn);
  });
}

foundation::RecordsetPtr CheckInfos::GetBillDetail(const std::string& sdsn, int32_t FBillID, int32_t FType,
                                                   int32_t FIsinit, const std::string& strContractNo,
                                                   const std::string& strOrderNo, bool bIncludeRelative) {
  return selection::GetBillDetail(frame_, sdsn,
                                  {FBillID, FType, FIsinit, strContractNo, strOrderNo, bIncludeRelative});
}

}  // namespace davuz::component
