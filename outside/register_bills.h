// Registration of the default bill-side outside components: document updater, balance poster,
// auditor and credit control, each under its ProgID and joining its creator's transaction.
#pragma once

namespace davuz::outside {

/// Registers "ziredOzed.NewBillUpdate", "ziredOzed.NewBalUpdate", "ziredOzed.RPAudit" and
/// "R5IDiziZovara.clsSetData" (replacing what is registered under them).
void RegisterBillComponents();

}  // namespace davuz::outside
