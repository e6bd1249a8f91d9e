// The default database error filter: SQLSTATE classes 00 and 01 (success, warning: messages
// such as "Changed database context") are not errors; every other entry is.
#include "outside/check_ado_error.h"

namespace davuz::outside {
namespace {

class SqlStateErrorFilter final : public CheckADOError {
 public:
  bool IsError(const db::ErrorEntry& entry) override {
    const std::string_view state = entry.sql_state;
    if (state.size() >= 2 && state[0] == '0' && (state[1] == '0' || state[1] == '1')) return false;
    return true;
  }
};

}  // namespace

std::shared_ptr<platform::Component> CreateCheckADOError() {
  return std::make_shared<SqlStateErrorFilter>();
}

}  // namespace davuz::outside
