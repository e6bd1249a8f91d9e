// CheckInfos: each public method runs its frame and calls the query that answers it.
// Queries whose behaviour comes in a later version refuse with E_NOTIMPL after the set-up.
#include "component/check_infos.h"

#include "component/not_implemented.h"
#include "queries/item_balance.h"

namespace davuz {

namespace {
constexpr const char* kClass = "CheckInfos";
}  // namespace

RecordsetPtr CheckInfos::GetItemBalList(const std::string& sdsn, int16_t iType, int32_t lngInvoiceID) {
  return frame_.Query(sdsn, [&] { return davuz::GetItemBalList(*frame_.DataSource(), iType, lngInvoiceID); });
}

RecordsetPtr CheckInfos::GetCheckID(const std::string& sdsn, bool arp) {
  return frame_.Query(sdsn, [&] { return davuz::GetCheckID(*frame_.DataSource(), arp); });
}

RecordsetPtr CheckInfos::getlist(const std::string& sdsn, bool, const DictionaryPtr&, const std::string&,
                                 const std::string&) {
  return frame_.Query(sdsn, [&]() -> RecordsetPtr { RaiseNotImplemented(kClass, "getlist"); });
}

RecordsetPtr CheckInfos::getlistSum(const std::string& sdsn, bool, const DictionaryPtr&, const std::string&) {
  return frame_.Query(sdsn, [&]() -> RecordsetPtr { RaiseNotImplemented(kClass, "getlistSum"); });
}

RecordsetPtr CheckInfos::GetCheckInfoList(const std::string& sdsn, bool, const DictionaryPtr&, const std::string&,
                                          const std::string&) {
  return frame_.Query(sdsn, [&]() -> RecordsetPtr { RaiseNotImplemented(kClass, "GetCheckInfoList"); });
}

RecordsetPtr CheckInfos::GetZXForVoucher(const std::string& sdsn, bool, const std::string&) {
  return frame_.Query(sdsn, [&]() -> RecordsetPtr { RaiseNotImplemented(kClass, "GetZXForVoucher"); });
}

RecordsetPtr CheckInfos::GetYsZxForVoucher(const std::string& sdsn, bool) {
  return frame_.Query(sdsn, [&]() -> RecordsetPtr { RaiseNotImplemented(kClass, "GetYsZxForVoucher"); });
}

DictionaryPtr CheckInfos::GetBillCheckList(const std::string& sdsn, const Variant&) {
  return frame_.QueryWithHandler(sdsn, "Davuzevoro.SaveCheckinfo", [&](db::ConnectionPtr&) -> DictionaryPtr {
    RaiseNotImplemented(kClass, "GetBillCheckList");
  });
}

void CheckInfos::CreateBillCheckList(const db::ConnectionPtr&) {
  frame_.Unframed([&] { RaiseNotImplemented(kClass, "CreateBillCheckList"); });
}

RecordsetPtr CheckInfos::GetBillDetail(const std::string& sdsn, int32_t, int32_t, int32_t, const std::string&,
                                       const std::string&, bool) {
  return frame_.Query(sdsn, [&]() -> RecordsetPtr { RaiseNotImplemented(kClass, "GetBillDetail"); });
}

}  // namespace davuz
