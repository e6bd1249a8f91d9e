// Registration of the three public classes under their ProgIDs with their transaction
// attributes, and of the default outside components.
#pragma once

namespace davuz::component {

/// Registers "davuzEvoro.CheckInfos", "davuzEvoro.clsCheckInfo" and "davuzEvoro.NewBillCheck"
/// and every default outside component. Safe to call more than once.
void RegisterComponents();

}  // namespace davuz::component
