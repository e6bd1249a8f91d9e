// The default rights components: security is created through the caller's context and reads
// inside its transaction; row access is created directly and reads on its own connection.
#include "outside/register_rights.h"

#include "outside/data_access.h"
#include "outside/security_info.h"
#include "platform/component_registry.h"

namespace davuz::outside {

void RegisterRightsComponents() {
  using platform::TransactionAttribute;
  auto& registry = platform::ComponentRegistry::Instance();
  registry.Register(kSecurityInfoProgId, TransactionAttribute::Supported,
                    [] { return CreateTableSecurityInfo(); });
  registry.Register(kDataAccessProgId, TransactionAttribute::NotSupported,
                    [] { return CreateTableDataAccess(); });
}

}  // namespace davuz::outside
