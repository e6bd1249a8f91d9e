// The options component "rovorEvuzaz.SystemProfile": lists rows of the receivable/payable
// option table for callers that select options by a filter on their keys.
#pragma once

#include <memory>
#include <string_view>

#include "foundation/vocabulary.h"
#include "platform/component.h"

namespace davuz::outside {

/// ProgID of the options component.
inline constexpr const char* kSystemProfileProgId = "rovorEvuzaz.SystemProfile";

/// The options component's interface.
class SystemProfileComponent : public platform::Component {
 public:
  /// Rows of t_RP_SystemProfile with the columns FCategory, FKey and FValue, limited by
  /// `strFilter` (a condition such as " FKey like 'FItemClassAR%' " written by the component's
  /// own code; empty for every row). The recordset holds its connection.
  virtual foundation::RecordsetPtr getlist(std::string_view props, std::string_view strFilter) = 0;
};

/// The default component over t_RP_SystemProfile, inside the object's transaction when it
/// has one.
std::shared_ptr<platform::Component> CreateTableSystemProfile();

}  // namespace davuz::outside
