// Statement shapes for the translation cache: a batch with its integer literals lifted out, so
// that the same statement with other numbers (ids, types) reuses one translation.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite/tsql_program.h"
#include "db/sqlite/tsql_translator.h"

namespace davuz::db::sqlite {

/// A batch's shape: its text with every liftable integer literal (1 to 9 digits, not 0)
/// replaced by a marker byte, and the literals themselves.
struct Shape {
  std::string key;
  LiftedLiterals lifted;
  std::vector<std::pair<size_t, size_t>> spans;  ///< offset and length of each literal
};

/// Computes the shape; false when the batch has nothing to lift (or cannot be tokenized, or
/// holds the marker bytes itself).
bool ComputeShape(std::string_view text, Shape& shape);

/// True when a translation made with `lifted` may serve every batch of that shape: every lifted
/// literal was printed as a marker and none of them changed the translation otherwise.
bool IsReusable(const LiftedLiterals& lifted);

/// The program for concrete numbers: markers in the SQL replaced by `values`; the issued texts
/// too when `issued_has_markers`.
std::shared_ptr<Program> Instantiate(const Program& marked, const std::vector<std::string>& values,
                                     bool issued_has_markers);

/// The reusable form of a translation: its issued texts with markers at the literals' places.
std::shared_ptr<Program> MakeTemplate(const Program& marked, std::string_view text, const Shape& shape);

}  // namespace davuz::db::sqlite
