// The two steps an undo shares with the manual save: the notice to credit control and the
// contract execution amounts of receivable-against-payable verifications.
#pragma once

#include <cstdint>
#include <string_view>

#include "db/connection.h"

namespace davuz::platform {
class ObjectContext;
}

namespace davuz::undo {

/// Tells credit control "R5IDiziZovara.clsSetData", created through `context`, that
/// verification `number` was saved (`do_switch` 1) or is being undone (0). Always true when
/// it returns; errors come out with source "davuzEvoro.NewBillCheck:UpdateCredit".
bool UpdateCredit(const platform::ObjectContext& context, std::string_view sdsn, int32_t number,
                  int32_t do_switch);

/// Adds (`op` "+") or subtracts ("-") the verified amounts of the kind-2 transfer records of
/// the verification numbers `numbers` ("12,15") to the executed amounts of their contract
/// entries. Where the profile forbids excess, the first contract entry over its amount fails
/// the call with error 5 naming the contract and line in `language_id`. Errors come out with
/// source "davuzEvoro.NewBillCheck.WriteContractCommitForYingShouChongYingFu".
bool WriteContractCommitForYingShouChongYingFu(db::Connection& connection, std::string_view op,
                                               std::string_view numbers, std::string_view language_id);

}  // namespace davuz::undo
