// Registration of the public classes and the default outside components, once per process.
#include "component/register_components.h"

#include <mutex>

#include "component/check_infos.h"
#include "component/cls_check_info.h"
#include "component/new_bill_check.h"
#include "outside/register_bills.h"
#include "outside/register_outside.h"
#include "outside/register_rights.h"
#include "platform/component_registry.h"

namespace davuz::component {

// Fills the process-wide registry with the three public classes, each under its ProgID with a
// transaction attribute and a factory that makes a new object per call, and then registers the
// outside components. It must run before a class is looked up there.
void RegisterComponents() {
  static std::once_flag once;
  // If a registration throws, call_once leaves the flag unset and the next call runs the whole
  // list again.
  std::call_once(once, [] {
    using platform::TransactionAttribute;
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register("davuzEvoro.CheckInfos", TransactionAttribute::NotSupported,
                      [] { return std::make_shared<CheckInfos>(); });
    registry.Register("davuzEvoro.clsCheckInfo", TransactionAttribute::Supported,
                      [] { return std::make_shared<clsCheckInfo>(); });
    registry.Register("davuzEvoro.NewBillCheck", TransactionAttribute::Required,
                      [] { return std::make_shared<NewBillCheck>(); });
    outside::RegisterOutsideComponents();
    outside::RegisterRightsComponents();
    outside::RegisterBillComponents();
  });
}

}  // namespace davuz::component
