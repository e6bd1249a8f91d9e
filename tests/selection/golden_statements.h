// The selection's statement texts: the files of tests/selection/golden.
#pragma once

#include <string>
#include <vector>

#include "tests/support/golden_statements.h"

namespace davuz::test {

/// Expects `issued` (the statements of one call, in order) to be those of `shape`.
inline void ExpectGolden(const std::string& shape, const std::vector<std::string>& issued) {
  ExpectGoldenIn("selection", shape, issued);
}

}  // namespace davuz::test
