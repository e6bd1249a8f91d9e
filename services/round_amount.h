// Rounding of computed amounts and ratios (exchange-rate ratios of verified amounts) so that an
// exact half at the last kept decimal moves away from zero, as the ledger's clients expect.
#pragma once

#include "foundation/vocabulary.h"

namespace davuz::services {

/// Largest magnitude the ledger's currency type can carry; larger values round to 0.
inline constexpr double kRoundAmountLimit = 922337203685478.0;

/// `value` rounded to `decimals` places: Null counts as 0, magnitudes beyond the currency range
/// give 0, a half at the last kept decimal goes away from zero (2.345 -> 2.35, -2.345 -> -2.35).
/// Non-numeric text raises the conversion error of the platform (0x80020005).
double RoundAmount(const Variant& value, int decimals);

}  // namespace davuz::services
