// Start-up registrations of the hosts: the default outside components the public methods
// create by ProgID (security, data access, log server, message loader, numbering, ...).
#include "host/registration.h"

#include "outside/register_outside.h"
#include "outside/register_rights.h"

namespace davuz::host {

void RegisterHostComponents() {
  outside::RegisterOutsideComponents();
  outside::RegisterRightsComponents();
}

}  // namespace davuz::host
