// Statement shapes for the translation cache: a batch with its integer and decimal literals
// lifted out, so that the same statement with other numbers (ids, types, amounts) reuses one
// translation.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite/tsql_program.h"
#include "db/sqlite/tsql_translator.h"

namespace davuz::db::sqlite {

/// A batch's shape: its text with every liftable literal replaced by a marker byte, and the
/// literals themselves. Liftable are integers of 1 to 9 digits and decimals of at most 18
/// digits with a point and no exponent, neither of them zero (zero divides differently). A
/// decimal's marker is followed by its length and scale, which decide its type.
struct Shape {
  std::string key;
  LiftedLiterals lifted;
  std::vector<std::pair<size_t, size_t>> spans;  ///< offset and length of each literal

  /// Empty again, keeping the room of the lists for the next batch.
  void Clear() {
    key.clear();
    lifted.positions.clear();
    lifted.values.clear();
    lifted.marked.clear();
    lifted.value_dependent = false;
    spans.clear();
  }
};

/// Computes the shape (into a cleared `shape`); false when the batch has nothing to lift (or cannot be tokenized, or
/// holds the marker bytes itself).
bool ComputeShape(std::string_view text, Shape& shape);

/// True when a translation made with `lifted` may serve every batch of that shape: every lifted
/// literal was printed as a marker and none of them changed the translation otherwise.
bool IsReusable(const LiftedLiterals& lifted);

/// A lifted decimal (its digits, no sign) as money in ten-thousandths, as the translation
/// prints it ("1.50" -> "15000"); empty when it is beyond money.
std::string LiftedMoneyText(std::string_view value);

/// The program for concrete values: markers in the SQL replaced by `values`; the issued texts
/// too when `issued_has_markers`. Null when a value does not fit where the template put it
/// (an amount beyond money): that batch is translated on its own.
std::shared_ptr<Program> Instantiate(const Program& marked, const std::vector<std::string>& values,
                                     bool issued_has_markers);

/// `text` (a step's SQL or issued text of a template) with its markers replaced by `values`,
/// as Instantiate puts them in; an amount beyond money is printed as written.
std::string ShownText(const std::string& text, const std::vector<std::string>& values);

/// The reusable form of a translation: its issued texts with markers at the literals' places.
std::shared_ptr<Program> MakeTemplate(const Program& marked, std::string_view text, const Shape& shape);

}  // namespace davuz::db::sqlite
