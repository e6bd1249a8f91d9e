// The calls behind the method table: each creates its public object and calls one method.
// A class not yet wired raises "not implemented" rather than pretending to work.
#include "host/method_invokers.h"

#include <string>

#include "foundation/com_error.h"
#include "foundation/error_numbers.h"

namespace davuz::host {

namespace {

// The error of a method whose class is not wired to the host yet.
[[noreturn]] void NotImplemented(const std::string& class_name, const std::string& method_name) {
  throw ComError(err::kNotImplemented, "davuzEvoro." + class_name + "." + method_name,
                 class_name + "." + method_name + " is not implemented yet");
}

}  // namespace


Variant InvokeCheckInfosGetItemBalList(std::vector<Variant>& /*args*/) {
  NotImplemented("CheckInfos", "GetItemBalList");
}

Variant InvokeCheckInfosGetCheckID(std::vector<Variant>& /*args*/) {
  NotImplemented("CheckInfos", "GetCheckID");
}

Variant InvokeCheckInfosGetlist(std::vector<Variant>& /*args*/) {
  NotImplemented("CheckInfos", "getlist");
}

Variant InvokeCheckInfosGetlistSum(std::vector<Variant>& /*args*/) {
  NotImplemented("CheckInfos", "getlistSum");
}

Variant InvokeCheckInfosGetCheckInfoList(std::vector<Variant>& /*args*/) {
  NotImplemented("CheckInfos", "GetCheckInfoList");
}

Variant InvokeCheckInfosGetZXForVoucher(std::vector<Variant>& /*args*/) {
  NotImplemented("CheckInfos", "GetZXForVoucher");
}

Variant InvokeCheckInfosGetYsZxForVoucher(std::vector<Variant>& /*args*/) {
  NotImplemented("CheckInfos", "GetYsZxForVoucher");
}

Variant InvokeCheckInfosGetBillCheckList(std::vector<Variant>& /*args*/) {
  NotImplemented("CheckInfos", "GetBillCheckList");
}

Variant InvokeCheckInfosCreateBillCheckList(std::vector<Variant>& /*args*/) {
  NotImplemented("CheckInfos", "CreateBillCheckList");
}

Variant InvokeCheckInfosGetBillDetail(std::vector<Variant>& /*args*/) {
  NotImplemented("CheckInfos", "GetBillDetail");
}

Variant InvokeClsCheckInfoSaveCheckinfo(std::vector<Variant>& /*args*/) {
  NotImplemented("clsCheckInfo", "SaveCheckinfo");
}

Variant InvokeClsCheckInfoSaveCheckEntry(std::vector<Variant>& /*args*/) {
  NotImplemented("clsCheckInfo", "SaveCheckEntry");
}

Variant InvokeClsCheckInfoUpdateCheckDetailinfo(std::vector<Variant>& /*args*/) {
  NotImplemented("clsCheckInfo", "UpdateCheckDetailinfo");
}

Variant InvokeClsCheckInfoUpdateCheckContact(std::vector<Variant>& /*args*/) {
  NotImplemented("clsCheckInfo", "UpdateCheckContact");
}

Variant InvokeNewBillCheckGetlist(std::vector<Variant>& /*args*/) {
  NotImplemented("NewBillCheck", "getlist");
}

Variant InvokeNewBillCheckGetlistOld(std::vector<Variant>& /*args*/) {
  NotImplemented("NewBillCheck", "getlist_old");
}

Variant InvokeNewBillCheckSaveCheckinfo(std::vector<Variant>& /*args*/) {
  NotImplemented("NewBillCheck", "SaveCheckinfo");
}

Variant InvokeNewBillCheckUnDoCheck(std::vector<Variant>& /*args*/) {
  NotImplemented("NewBillCheck", "UnDoCheck");
}

Variant InvokeNewBillCheckAutoCheck(std::vector<Variant>& /*args*/) {
  NotImplemented("NewBillCheck", "AutoCheck");
}

Variant InvokeNewBillCheckDoAutocheck(std::vector<Variant>& /*args*/) {
  NotImplemented("NewBillCheck", "DoAutocheck");
}

Variant InvokeNewBillCheckSetAutoCheckRs(std::vector<Variant>& /*args*/) {
  NotImplemented("NewBillCheck", "SetAutoCheckRs");
}

Variant InvokeNewBillCheckSaveCheckByNumber(std::vector<Variant>& /*args*/) {
  NotImplemented("NewBillCheck", "SaveCheckByNumber");
}

Variant InvokeNewBillCheckNewBillDetail(std::vector<Variant>& /*args*/) {
  NotImplemented("NewBillCheck", "NewBillDetail");
}

}  // namespace davuz::host
