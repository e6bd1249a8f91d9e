// The function behind each entry of the method table: it creates the public object under its
// ProgID and calls the one method with the arguments the host converted.
#pragma once

#include <vector>

#include "foundation/variant.h"

namespace davuz::host {

// Each takes the arguments in the order of the method's parameters (see method_table.cpp),
// returns the method's result (Empty for none) and puts back into `args` a by-reference object
// the method replaced. Methods the component does not offer yet raise E_NOTIMPL (0x80004001).

Variant InvokeCheckInfosGetItemBalList(std::vector<Variant>& args);
Variant InvokeCheckInfosGetCheckID(std::vector<Variant>& args);
Variant InvokeCheckInfosGetlist(std::vector<Variant>& args);
Variant InvokeCheckInfosGetlistSum(std::vector<Variant>& args);
Variant InvokeCheckInfosGetCheckInfoList(std::vector<Variant>& args);
Variant InvokeCheckInfosGetZXForVoucher(std::vector<Variant>& args);
Variant InvokeCheckInfosGetYsZxForVoucher(std::vector<Variant>& args);
Variant InvokeCheckInfosGetBillCheckList(std::vector<Variant>& args);
Variant InvokeCheckInfosCreateBillCheckList(std::vector<Variant>& args);
Variant InvokeCheckInfosGetBillDetail(std::vector<Variant>& args);

Variant InvokeClsCheckInfoSaveCheckinfo(std::vector<Variant>& args);
Variant InvokeClsCheckInfoSaveCheckEntry(std::vector<Variant>& args);
Variant InvokeClsCheckInfoUpdateCheckDetailinfo(std::vector<Variant>& args);
Variant InvokeClsCheckInfoUpdateCheckContact(std::vector<Variant>& args);

Variant InvokeNewBillCheckGetlist(std::vector<Variant>& args);
Variant InvokeNewBillCheckGetlistOld(std::vector<Variant>& args);
Variant InvokeNewBillCheckSaveCheckinfo(std::vector<Variant>& args);
Variant InvokeNewBillCheckUnDoCheck(std::vector<Variant>& args);
Variant InvokeNewBillCheckAutoCheck(std::vector<Variant>& args);
Variant InvokeNewBillCheckDoAutocheck(std::vector<Variant>& args);
Variant InvokeNewBillCheckSetAutoCheckRs(std::vector<Variant>& args);
Variant InvokeNewBillCheckSaveCheckByNumber(std::vector<Variant>& args);
Variant InvokeNewBillCheckNewBillDetail(std::vector<Variant>& args);

}  // namespace davuz::host
