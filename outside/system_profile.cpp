// The default options component: the option rows of the receivable/payable subsystem, read
// straight from the ledger's option table.
#include "outside/system_profile.h"

#include <string>

#include "db/connection.h"
#include "foundation/cparse.h"

namespace davuz::outside {
namespace {

class TableSystemProfile final : public SystemProfileComponent {
 public:
  foundation::RecordsetPtr getlist(std::string_view props, std::string_view strFilter) override {
    foundation::CParse parse;
    parse.ParseString(props);
    auto connection = db::Connection::Create();
    connection->Open(parse.ConStr(), GetObjectContext()->transaction().get());
    std::string sql = "select FCategory,FKey,FValue from t_RP_SystemProfile";
    if (!strFilter.empty()) {
      sql += " where ";
      sql += strFilter;
    }
    return connection->Execute(sql);
  }
};

}  // namespace

std::shared_ptr<platform::Component> CreateTableSystemProfile() {
  return std::make_shared<TableSystemProfile>();
}

}  // namespace davuz::outside
