// The statement texts a subsystem fixes, kept as data files under tests/<dir>/golden/: one file
// per statement shape, the statements of one call in the order issued, each ended by a line
// "GO" (a statement keeps its own line ends, CR LF included). DAVUZ_WRITE_GOLDEN=1 in the
// environment writes the files from what was issued.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace davuz::test {

inline std::string GoldenPath(const std::string& dir, const std::string& shape) {
  return std::string(DAVUZ_TEST_DIR) + "/" + dir + "/golden/" + shape + ".sql";
}

/// The statements of `shape` as its file in tests/`dir`/golden holds them.
inline std::vector<std::string> ReadGolden(const std::string& dir, const std::string& shape) {
  std::ifstream in(GoldenPath(dir, shape), std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  std::vector<std::string> statements;
  const std::string separator = "\nGO\n";
  size_t start = 0;
  for (size_t end = text.find(separator); end != std::string::npos; end = text.find(separator, start)) {
    statements.push_back(text.substr(start, end - start));
    start = end + separator.size();
  }
  return statements;
}

/// Expects `issued` (the statements of one call, in order) to be the statements of `shape` in
/// tests/`dir`/golden.
inline void ExpectGoldenIn(const std::string& dir, const std::string& shape, const std::vector<std::string>& issued) {
  if (std::getenv("DAVUZ_WRITE_GOLDEN") != nullptr) {
    std::ofstream out(GoldenPath(dir, shape), std::ios::binary);
    for (const std::string& statement : issued) out << statement << "\nGO\n";
    return;
  }
  const std::vector<std::string> want = ReadGolden(dir, shape);
  ASSERT_FALSE(want.empty()) << "no golden statements in " << GoldenPath(dir, shape);
  EXPECT_EQ(issued.size(), want.size()) << shape;
  for (size_t index = 0; index < issued.size() && index < want.size(); ++index) {
    EXPECT_EQ(issued[index], want[index]) << shape << ", statement " << index + 1;
  }
}

}  // namespace davuz::test
