// The database error filter "RAZuderErudov.CheckADOError": tells which entries of a
// connection's error list are real errors and which are only the server's warnings or notes.
#pragma once

#include <memory>

#include "db/driver/error_list.h"
#include "platform/component.h"

namespace davuz::outside {

/// ProgID of the error filter.
inline constexpr const char* kCheckAdoErrorProgId = "RAZuderErudov.CheckADOError";

/// The filter's interface as the data source calls it.
class CheckADOError : public platform::Component {
 public:
  /// True when `entry` is an error rather than a warning or an informational message.
  virtual bool IsError(const db::ErrorEntry& entry) = 0;
};

/// The default filter: by SQLSTATE class, "00" (success) and "01" (warning) are not errors,
/// everything else is.
std::shared_ptr<platform::Component> CreateCheckADOError();

}  // namespace davuz::outside
