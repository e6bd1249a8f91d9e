// The default credit control: each notice of a saved or undone verification becomes one
// business-log row in the creator's transaction, so that a rolled-back save leaves none.
#include "outside/credit_control.h"

#include <string>
#include <vector>

#include "db/connection.h"
#include "foundation/cparse.h"
#include "foundation/vocabulary.h"
#include "platform/call_scope.h"

namespace davuz::outside {
namespace {

class LoggingCreditControl final : public CreditControlService {
 public:
  Variant AdjustCredit(foundation::DictionaryPtr& dict) override {
    platform::CallScope scope(*this);
    if (!dict) throw ComError(5, "R5IDiziZovara.clsSetData.AdjustCredit", "Invalid procedure call or argument");
    foundation::CParse parse;
    parse.ParseString(dict->Value("sDsn").ToString());
    const std::string text = "ActType=" + dict->Value("ActType").ToString() +
                             ";BillSource=" + dict->Value("BillSource").ToString() +
                             ";DoSwitch=" + dict->Value("DoSwitch").ToString() +
                             ";FGroupNo=" + dict->Value("FGroupNo").ToString();
    int32_t user_id = 0;
    if (parse.HasProperty("UserID")) user_id = Variant(parse.GetProperty("UserID")).ToLong();
    db::Connection connection;
    connection.Open(parse.ConStr(), GetObjectContext()->transaction().get());
    const std::vector<Variant> params = {Variant(DateTime::Now()), Variant(user_id),
                                         Variant(kCreditNoticeFunction), Variant(int16_t{1}), Variant(text)};
    connection.Execute("INSERT INTO t_Log (FDate,FUserID,FFunctionID,FType,FDescription) VALUES (?,?,?,?,?)",
                       params, nullptr);
    connection.Close();
    GetObjectContext()->SetComplete();
    return Variant(true);
  }
};

}  // namespace

std::shared_ptr<platform::Component> CreateCreditControlComponent() {
  return std::make_shared<LoggingCreditControl>();
}

}  // namespace davuz::outside
