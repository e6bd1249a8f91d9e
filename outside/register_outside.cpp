// The list of default outside components: ProgID, transaction attribute and factory. Add a
// line per component; keep the list plain.
#include "outside/register_outside.h"

#include "outside/amount_settlement.h"
#include "outside/check_ado_error.h"
#include "outside/class_info.h"
#include "outside/default_account.h"
#include "outside/log_server.h"
#include "outside/message_loader.h"
#include "outside/period_service.h"
#include "outside/system_profile.h"
#include "outside/timing_log.h"
#include "platform/component_registry.h"

namespace davuz::outside {

void RegisterOutsideComponents() {
  using platform::TransactionAttribute;
  auto& registry = platform::ComponentRegistry::Instance();

  registry.Register(kMessageLoaderProgId, TransactionAttribute::NotSupported,
                    [] { return CreateResourceMessageLoader(); });
  registry.Register(kTimingLogProgId, TransactionAttribute::NotSupported,
                    [] { return CreateTimingLog(); });
  // The business log joins the caller's transaction: no entry for a verification rolled back.
  registry.Register(kLogServerProgId, TransactionAttribute::Supported, [] { return CreateLogServer(); });
  registry.Register(kCheckAdoErrorProgId, TransactionAttribute::NotSupported,
                    [] { return CreateCheckADOError(); });
  registry.Register(kPeriodProgId, TransactionAttribute::NotSupported,
                    [] { return CreateTablePeriodComponent(); });
  registry.Register(kClassInfoProgId, TransactionAttribute::NotSupported,
                    [] { return CreateCounterClassInfo(); });
  registry.Register(kArpPublicProgId, TransactionAttribute::Supported,
                    [] { return CreateArpPublicComponent(); });
  registry.Register(kSystemProfileProgId, TransactionAttribute::Supported,
                    [] { return CreateTableSystemProfile(); });
}

}  // namespace davuz::outside
