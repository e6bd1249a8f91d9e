// The credit notice: five keys in a dictionary handed by reference to credit control.
#include "verification/update_credit.h"

#include <exception>
#include <string>

#include "foundation/vocabulary.h"
#include "frame/error_table.h"
#include "outside/credit_control.h"
#include "platform/object_context.h"

namespace davuz::verification {

bool UpdateCredit(const platform::ObjectContext& context, std::string_view sdsn, int32_t check_id,
                  int32_t do_switch) {
  try {
    foundation::DictionaryPtr notice = Dictionary::Create();
    notice->Set("sDsn", Variant(std::string(sdsn)));
    notice->Set("BillSource", Variant(int16_t{1}));
    notice->Set("ActType", Variant(int16_t{7}));
    notice->Set("DoSwitch", Variant(do_switch));
    notice->Set("FGroupNo", Variant(check_id));
    auto credit = context.CreateInstanceAs<outside::CreditControlService>(outside::kCreditControlProgId);
    credit->AdjustCredit(notice);
    return true;
  } catch (...) {
    throw frame::AsComError(std::current_exception()).WithSource(kSourceUpdateCredit);
  }
}

}  // namespace davuz::verification
