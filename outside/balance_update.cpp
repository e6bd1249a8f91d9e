// The default balance poster: a posting is accepted only for a ledger row that exists with the
// type named, so that a transfer row lost on the way fails the verification instead of passing.
#include "outside/balance_update.h"

#include <string>

#include "db/connection.h"
#include "foundation/com_error.h"
#include "foundation/error_numbers.h"
#include "frame/cparse.h"
#include "platform/call_scope.h"

namespace davuz::outside {
namespace {

class CheckingBalancePoster final : public BalanceUpdateService {
 public:
  void Post(std::string_view props, int16_t type, int32_t& FID, bool /*post*/, bool /*arp*/) override {
    platform::CallScope scope(*this);
    CParse parse;
    parse.ParseString(props);
    db::Connection connection;
    connection.Open(parse.ConStr(), GetObjectContext()->transaction().get());
    RecordsetPtr rs = connection.Execute("select FID from t_RP_Contact where FID=" + std::to_string(FID) +
                                         " and FType=" + std::to_string(type));
    const bool found = rs->IsOpen() && !rs->IsEOF();
    connection.Close();
    if (!found) {
      throw ComError(err::kRecordMissing, "ziredOzed.NewBalUpdate.Post",
                     "The ledger row " + std::to_string(FID) + " of type " + std::to_string(type) + " does not exist");
    }
    GetObjectContext()->SetComplete();
  }
};

}  // namespace

std::shared_ptr<platform::Component> CreateBalanceUpdateComponent() {
  return std::make_shared<CheckingBalancePoster>();
}

}  // namespace davuz::outside
