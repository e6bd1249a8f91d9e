// The default-account lookup: a partner's own account for a class type, or the class type's
// account for every partner, read from the ledger's default-account table.
#include "outside/default_account.h"

#include <string>

#include "db/connection.h"
#include "foundation/cparse.h"
#include "foundation/vocabulary.h"

namespace davuz::outside {
namespace {

class DefaultAccountComponent final : public platform::Component, public DefaultAccountService {
 public:
  int32_t GetDefaultAcctID(std::string_view props, int32_t item_class_id, int32_t item_id,
                           int32_t class_type_id) override {
    return LookUpDefaultAccount(props, GetObjectContext()->transaction().get(), item_class_id,
                                item_id, class_type_id);
  }
};

}  // namespace

int32_t LookUpDefaultAccount(std::string_view props, platform::Transaction* transaction,
                             int32_t item_class_id, int32_t item_id, int32_t class_type_id) {
  foundation::CParse parse;
  parse.ParseString(props);
  db::Connection connection;
  connection.Open(parse.ConStr(), transaction);
  // The partner's own row first, then the row for every partner (FItemID 0).
  int32_t account = 0;
  for (int32_t partner : {item_id, int32_t{0}}) {
    foundation::RecordsetPtr rs = connection.Execute(
        "select FAccountID from t_rp_DefaultAccount where FItemClassID=" + std::to_string(item_class_id) +
        " and FItemID=" + std::to_string(partner) + " and FClassTypeID=" + std::to_string(class_type_id));
    if (!rs->IsEOF() && !rs->Value("FAccountID").IsNull()) {
      account = rs->Value("FAccountID").ToLong();
      break;
    }
  }
  connection.Close();
  return account;
}

std::shared_ptr<platform::Component> CreateDefaultAccountComponent() {
  return std::make_shared<DefaultAccountComponent>();
}

}  // namespace davuz::outside
