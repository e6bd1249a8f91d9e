// The transcript files of a test directory and their names as GoogleTest cases: shared by the
// command line's transcripts (tests/cli) and the HTTP service's (tests/davuzd).
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace davuz::test {

/// The `*.t` files of `dir`, sorted by name.
inline std::vector<std::filesystem::path> TranscriptFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".t") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

/// A transcript's stem with every character that is no letter or digit made '_'.
inline std::string TranscriptCaseName(const std::filesystem::path& file) {
  std::string name = file.stem().string();
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

}  // namespace davuz::test
