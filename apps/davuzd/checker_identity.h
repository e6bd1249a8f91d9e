// Who verifies is the caller: the service writes the authenticated user into the checker keys of
// the arguments of the methods that make verification records, so no token can sign for another.
#pragma once

#include <optional>
#include <string>

#include "host/json_mapping.h"

namespace davuz::service {

/// For the methods that write verification records under a checker (the rows of
/// NewBillCheck.SaveCheckinfo's `vctBill`, the record of clsCheckInfo.SaveCheckinfo, the request
/// of SaveCheckByNumber, DoAutocheck's "UserID"): fills the checker key with `user_id` where the
/// caller left it out, and answers why the call is refused where the caller named another user.
/// A trusted token (a client program acting for its users) may name any checker.
std::optional<std::string> StampChecker(const std::string& class_name, const std::string& method_name,
                                        host::Json& args, int user_id, bool trusted);

}  // namespace davuz::service
