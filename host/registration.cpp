// Start-up registrations of the hosts: the three public classes under their ProgIDs and the
// default outside components the methods create (security, data access, log server, ...).
#include "host/registration.h"

#include "component/register_components.h"

namespace davuz::host {

void RegisterHostComponents() { component::RegisterComponents(); }

}  // namespace davuz::host
