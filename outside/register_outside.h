// Registration of the default outside components under their ProgIDs, done once at start-up
// by the hosts and the tests; a deployment registers its own components afterwards.
#pragma once

namespace davuz::outside {

/// Registers every default outside component (replacing what is registered under its ProgID).
void RegisterOutsideComponents();

}  // namespace davuz::outside
