// Prints a recordset as an aligned text table for operators who read a ledger from a shell:
// a header, a rule, one line per row, numbers right-aligned, NULL written out.
#pragma once

#include <iosfwd>
#include <string>

#include "foundation/vocabulary.h"

namespace davuz::cli {

/// The text of one cell as the table shows it: NULL for Null, money with at least two decimals
/// ("5050.50", "0.0001"), dates as "yyyy-mm-dd[ hh:nn:ss]", Boolean as 1 or 0 (as a bit reads).
std::string CellText(const Variant& value);

/// The columns a terminal needs for `text` (UTF-8): two for wide East Asian characters.
size_t DisplayWidth(const std::string& text);

/// Writes `recordset` as a table followed by "(N rows)".
void PrintTable(std::ostream& out, const Recordset& recordset);

}  // namespace davuz::cli
