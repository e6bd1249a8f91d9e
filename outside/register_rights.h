// Registration of the default security and row-access components under their ProgIDs, called
// at start-up next to RegisterOutsideComponents().
#pragma once

namespace davuz::outside {

/// Registers "QZBBase.SecurityInfo" and "QZBBase.DataAccess" (replacing what is registered).
void RegisterRightsComponents();

}  // namespace davuz::outside
