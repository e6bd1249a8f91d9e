// NewBillCheck: each public method runs its frame and calls the subsystem that does the
// work. Methods whose behaviour comes in a later version refuse with E_NOTIMPL
// after the set-up, inside an aborted transaction, so nothing is written.
#include "component/new_bill_check.h"

#include "component/not_implemented.h"
#include "selection/open_documents.h"
#include "selection/open_documents_old.h"
#include "undo/undo_check.h"
#include "verification/manual_save.h"

namespace davuz {

namespace {
constexpr const char* kClass = "NewBillCheck";
}  // namespace

RecordsetPtr NewBillCheck::getlist(const std::string& sdsn, const Variant& props) {
  return selection::GetList(frame_, sdsn, props);
}

RecordsetPtr NewBillCheck::getlist_old(const std::string& sdsn, const std::string& strFilter, bool bSR,
                                       int16_t iCheckType, bool arp, int16_t iCheckManner, const Variant& props) {
  selection::OldListOptions options;
  options.strFilter = strFilter;
  options.bSR = bSR;
  options.iCheckType = iCheckType;
  options.arp = arp;
  options.iCheckManner = iCheckManner;
  return selection::GetListOld(frame_, sdsn, options, props);
}

void NewBillCheck::SaveCheckinfo(const std::string& sdsn, VectorPtr& vctBill, VectorPtr& vctDetail, bool arp) {
  verification::SaveCheckinfo(frame_, sdsn, vctBill, vctDetail, arp);
}

void NewBillCheck::UnDoCheck(const std::string& sdsn, VectorPtr& Vect, bool arp, int32_t CheckID) {
  undo::UnDoCheck(frame_, sdsn, Vect, arp, CheckID);
}

void NewBillCheck::AutoCheck(const std::string& sdsn, bool, const DictionaryPtr&, const std::string&) {
  frame_.Verification(sdsn, [&] { RaiseNotImplemented(kClass, "AutoCheck"); });
}

DictionaryPtr NewBillCheck::DoAutocheck(const std::string& sdsn, const DictionaryPtr&) {
  // The answering handler of this method turns failures into a result; a method that is not
  // offered yet must still refuse, so the refusal is raised outside that handler.
  frame_.Verification(sdsn, [&] { RaiseNotImplemented(kClass, "DoAutocheck"); });
  return nullptr;
}

bool NewBillCheck::SetAutoCheckRs(const RecordsetPtr&, RecordsetPtr&) {
  return frame_.Unframed([&]() -> bool { RaiseNotImplemented(kClass, "SetAutoCheckRs"); });
}

void NewBillCheck::SaveCheckByNumber(const std::string& sdsn, const DictionaryPtr&) {
  frame_.Verification(sdsn, FrameHandler{"davuzEvoro.NewBillCheck.SaveCheckinfo", err::kCheckRefused},
                      [&] { RaiseNotImplemented(kClass, "SaveCheckByNumber"); });
}

void NewBillCheck::NewBillDetail(const db::ConnectionPtr&) {
  // Kept for the callers' shape: the connection passed in is neither used nor closed.
  frame_.Unframed([] {});
}

}  // namespace davuz
