// The list of default bill-side components; each joins the transaction of the verification
// that creates it, so that its writes commit or roll back with the verification.
#include "outside/register_bills.h"

#include "outside/balance_update.h"
#include "outside/bill_update.h"
#include "outside/credit_control.h"
#include "outside/rp_audit.h"
#include "platform/component_registry.h"

namespace davuz::outside {

void RegisterBillComponents() {
  using platform::TransactionAttribute;
  auto& registry = platform::ComponentRegistry::Instance();
  registry.Register(kBillUpdateProgId, TransactionAttribute::Supported, [] { return CreateBillUpdateComponent(); });
  registry.Register(kBalanceUpdateProgId, TransactionAttribute::Supported,
                    [] { return CreateBalanceUpdateComponent(); });
  registry.Register(kRpAuditProgId, TransactionAttribute::Supported, [] { return CreateRpAuditComponent(); });
  registry.Register(kCreditControlProgId, TransactionAttribute::Supported,
                    [] { return CreateCreditControlComponent(); });
}

}  // namespace davuz::outside
