// The error of a public method whose behaviour this version of the component does not offer
// yet: it runs its frame, then refuses clearly instead of pretending to work.
#pragma once

#include <string>

#include "foundation/com_error.h"
#include "foundation/error_numbers.h"

namespace davuz {

/// Raises E_NOTIMPL with source "davuzEvoro.<Class>.<Method>".
[[noreturn]] inline void RaiseNotImplemented(const std::string& class_name, const std::string& method) {
  throw ComError(err::kNotImplemented, "davuzEvoro." + class_name + "." + method,
                 class_name + "." + method + " is not supported yet by this version of the component");
}

}  // namespace davuz
