// CheckInfos: each public method runs its frame and calls the query that answers it.
// Queries whose behaviour comes in a later version refuse with E_NOTIMPL after the set-up.
#include "component/check_infos.h"

#include "component/not_implemented.h"
#include "queries/check_list.h"
#include "queries/check_log.h"
#include "queries/item_balance.h"
#include "queries/voucher_sources.h"

namespace davuz {

namespace {
// Answers verification queries by passing each call, with the component's one frame_, to the query
// functions. Two ways occur: GetItemBalList and GetCheckID open the frame here and read through
// its data source, while the list and voucher methods hand frame_ itself to the queries namespace.
// Three methods refuse with the not-implemented error instead, and kClass gives the class name for
// their error source.
constexpr const char* kClass = "CheckInfos";
}  // namespace

RecordsetPtr CheckInfos::GetItemBalList(const std::string& sdsn, int16_t iType, int32_t lngInvoiceID) {
  // The davuz:: prefix is needed: inside the member the bare name would find the member itself,
  // not the free function. The data source is read inside the lambda, not before Query is called.
  return frame_.Query(sdsn, [&] { return davuz::GetItemBalList(*frame_.DataSource(), iType, lngInvoiceID); });
}

RecordsetPtr CheckInfos::GetCheckID(const std::string& sdsn, bool arp) {
  return frame_.Query(sdsn, [&] { return davuz::GetCheckID(*frame_.DataSource(), arp); });
}

RecordsetPtr CheckInfos::getlist(const std::string& sdsn, bool arp, const DictionaryPtr& prop,
                                 const std::string& strFilter, const std::string& strSort) {
  return queries::GetList(frame_, sdsn, arp, prop, strFilter, strSort);
}

RecordsetPtr CheckInfos::getlistSum(const std::string& sdsn, bool arp, const DictionaryPtr& prop,
                                    const std::string& strFilter) {
  return queries::GetListSum(frame_, sdsn, arp, prop, strFilter);
}

RecordsetPtr CheckInfos::GetCheckInfoList(const std::string& sdsn, bool arp, const DictionaryPtr& prop,
                                          const std::string& strFilter, const std::string& strSort) {
  return queries::GetCheckInfoList(frame_, sdsn, arp, prop, strFilter, strSort);
}

RecordsetPtr CheckInfos::GetZXForVoucher(const std::string& sdsn, bool arp, const std::string& sFilter) {
  return queries::GetZXForVoucher(frame_, sdsn, arp, sFilter);
}

RecordsetPtr CheckInfos::GetYsZxForVoucher(const std::string& sdsn, bool arp) {
  return queries::GetYsZxForVoucher(frame_, sdsn, arp);
}

DictionaryPtr CheckInfos::GetBillCheckList(const std::string& sdsn, const Variant&) {
  // The return type is spelled out because the body only throws; the lambda would otherwise be
  // deduced as returning void.
  return frame_.QueryWithHandler(sdsn, "Davuzevoro.SaveCheckinfo", [&](db::ConnectionPtr&) -> DictionaryPtr {
    RaiseNotImplemented(kClass, "GetBillCheckList");
  });
}

void CheckInfos::CreateBillCheckList(const db::ConnectionPtr&) {
  // No sdsn comes in here, so the refusal runs unframed.
  frame_.Unframed([&] { RaiseNotImplemented(kClass, "CreateBillCheckList"); });
}

RecordsetPtr CheckInfos::GetBillDetail(const std::string& sdsn, int32_t, int32_t, int32_t, const std::string&,
                                       const std::string&, bool) {
  return frame_.Query(sdsn, [&]() -> RecordsetPtr { RaiseNotImplemented(kClass, "GetBillDetail"); });
}

}  // namespace davuz
