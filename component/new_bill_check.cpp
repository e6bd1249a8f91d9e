// NewBillCheck: each public method runs its frame and calls the subsystem that does the
// work.
#include "component/new_bill_check.h"

#include "automatic/auto_check.h"
#include "automatic/do_autocheck.h"
#include "automatic/row_candidates.h"
#include "automatic/save_by_number.h"
#include "selection/open_documents.h"
#include "selection/open_documents_old.h"
#include "undo/undo_check.h"
#include "verification/manual_save.h"

namespace davuz::component {

namespace {
constexpr const char* kClass = "NewBillCheck";
}  // namespace

foundation::RecordsetPtr NewBillCheck::getlist(const std::string& sdsn, const Variant& props) {
  return selection::GetList(frame_, sdsn, props);
}

foundation::RecordsetPtr NewBillCheck::getlist_old(const std::string& sdsn, const std::string& strFilter, bool bSR,
                                                   int16_t iCheckType, bool arp, int16_t iCheckManner,
                                                   const Variant& props) {
  selection::OldListOptions options;
  options.strFilter = strFilter;
  options.bSR = bSR;
  options.iCheckType = iCheckType;
  options.arp = arp;
  options.iCheckManner = iCheckManner;
  return selection::GetListOld(frame_, sdsn, options, props);
}

void NewBillCheck::SaveCheckinfo(const std::string& sdsn, foundation::VectorPtr& vctBill,
                                 foundation::VectorPtr& vctDetail, bool arp) {
  verification::SaveCheckinfo(frame_, sdsn, vctBill, vctDetail, arp);
}

void NewBillCheck::UnDoCheck(const std::string& sdsn, foundation::VectorPtr& Vect, bool arp, int32_t CheckID) {
  undo::UnDoCheck(frame_, sdsn, Vect, arp, CheckID);
}

void NewBillCheck::AutoCheck(const std::string& sdsn, bool arp, const foundation::DictionaryPtr& prop,
                             const std::string& strFilter) {
  automatic::AutoCheck(frame_, sdsn, arp, prop, strFilter);
}

automatic::AutoCheckOutcome NewBillCheck::AutoCheckWithOutcome(const std::string& sdsn, bool arp,
                                                               const foundation::DictionaryPtr& prop,
                                                               const std::string& strFilter) {
  return automatic::AutoCheck(frame_, sdsn, arp, prop, strFilter);
}

foundation::DictionaryPtr NewBillCheck::DoAutocheck(const std::string& sdsn, const foundation::DictionaryPtr& prop) {
  return automatic::DoAutocheck(frame_, sdsn, prop);
}

bool NewBillCheck::SetAutoCheckRs(const foundation::RecordsetPtr& rs, foundation::RecordsetPtr& rs0) {
  return frame_.Unframed([&] { return automatic::SetAutoCheckRs(rs, rs0); });
}

void NewBillCheck::SaveCheckByNumber(const std::string& sdsn, const foundation::DictionaryPtr& propBill) {
  automatic::SaveCheckByNumber(frame_, sdsn, propBill);
}

void NewBillCheck::NewBillDetail(const db::ConnectionPtr&) {
  // Kept for the callers' shape: the connection passed in is neither used nor closed.
  frame_.Unframed([] {});
}

}  // namespace davuz::component
