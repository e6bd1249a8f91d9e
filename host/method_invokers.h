// The function behind each entry of the method table: it creates the public object under its
// ProgID and calls the one method with the arguments the host converted.
#pragma once

#include <vector>

#include "foundation/vocabulary.h"
#include "platform/object_context.h"

namespace davuz::host {

// Each takes the arguments in the order of the method's parameters (see method_table.cpp),
// returns the method's result (Empty for none) and puts back into `args` a by-reference object
// the method replaced. `context` is where the public object is created: nullptr directly, as a
// client does, or inside a host's context so that the object joins its transaction.

Variant InvokeCheckInfosGetItemBalList(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeCheckInfosGetCheckID(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeCheckInfosGetlist(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeCheckInfosGetlistSum(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeCheckInfosGetCheckInfoList(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeCheckInfosGetZXForVoucher(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeCheckInfosGetYsZxForVoucher(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeCheckInfosGetBillCheckList(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeCheckInfosCreateBillCheckList(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeCheckInfosGetBillDetail(std::vector<Variant>& args, const platform::ObjectContext* context);

Variant InvokeClsCheckInfoSaveCheckinfo(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeClsCheckInfoSaveCheckEntry(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeClsCheckInfoUpdateCheckDetailinfo(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeClsCheckInfoUpdateCheckContact(std::vector<Variant>& args, const platform::ObjectContext* context);

Variant InvokeNewBillCheckGetlist(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeNewBillCheckGetlistOld(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeNewBillCheckSaveCheckinfo(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeNewBillCheckUnDoCheck(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeNewBillCheckAutoCheck(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeNewBillCheckDoAutocheck(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeNewBillCheckSetAutoCheckRs(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeNewBillCheckSaveCheckByNumber(std::vector<Variant>& args, const platform::ObjectContext* context);
Variant InvokeNewBillCheckNewBillDetail(std::vector<Variant>& args, const platform::ObjectContext* context);

}  // namespace davuz::host
