// The notice to credit control after a verification is saved, and before one is undone, so
// that the partners' credit follows the verified amounts.
#pragma once

#include <cstdint>
#include <string_view>

namespace davuz::platform {
class ObjectContext;
}

namespace davuz::verification {

/// Source of UpdateCredit's errors.
inline constexpr const char* kSourceUpdateCredit = "davuzEvoro.NewBillCheck:UpdateCredit";

/// Tells "R5IDiziZovara.clsSetData" (created through `context`) that verification `check_id`
/// was saved (`do_switch` 1) or is being undone (0). Always true when it returns; an error is
/// raised again with its number and description and kSourceUpdateCredit.
bool UpdateCredit(const platform::ObjectContext& context, std::string_view sdsn, int32_t check_id,
                  int32_t do_switch);

}  // namespace davuz::verification
