// Transcripts: files of steps, each a `$ ` line (a command or a request) followed by the lines
// that check it, each starting with a one-character directive. Shared by the command line's
// transcripts (tests/apps/davuz) and the HTTP service's (tests/apps/davuzd), which give the
// directives their meaning; here: the files, their case names, the reading of the steps and the
// checks of a text both kinds make.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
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

/// One checking line of a step: its directive character and the text after it (and after the
/// one blank that follows the directive).
struct TranscriptCheck {
  int line = 0;
  char directive = 0;
  std::string text;
};

/// One `$ ` line of a transcript (the text after "$ ") and the lines below it up to the next.
struct TranscriptStep {
  int line = 0;
  std::string command;
  std::vector<TranscriptCheck> checks;
};

/// The steps of a transcript. Empty lines and lines starting with '#' are comments; a checking
/// line before the first step fails the test.
inline std::vector<TranscriptStep> ReadTranscriptSteps(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<TranscriptStep> steps;
  std::string text;
  int line_no = 0;
  while (std::getline(in, text)) {
    ++line_no;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty() || text[0] == '#') continue;
    const std::string rest = text.size() > 1 && text[1] == ' ' ? text.substr(2) : text.substr(1);
    if (text.rfind("$ ", 0) == 0) {
      steps.push_back(TranscriptStep{line_no, rest, {}});
    } else if (steps.empty()) {
      ADD_FAILURE() << file << ":" << line_no << ": a check before the first step";
    } else {
      steps.back().checks.push_back(TranscriptCheck{line_no, text[0], rest});
    }
  }
  return steps;
}

/// Fails the test for a directive the transcript's kind does not know.
inline void UnknownDirective(const std::filesystem::path& file, const TranscriptCheck& check) {
  ADD_FAILURE() << file << ":" << check.line << ": unknown directive: " << check.directive << " " << check.text;
}

/// The whole content of a file.
inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// What a transcript requires of a text (a standard output, an answer's body): fragments it
/// contains in this order (`>` lines), and, when any `|` line is given, all of the text.
struct TextChecks {
  std::vector<std::string> fragments;
  std::vector<std::string> exact;
  bool has_exact = false;

  /// Takes a `>` or `|` line; false for any other directive.
  bool Take(const TranscriptCheck& check) {
    if (check.directive == '>') {
      fragments.push_back(check.text);
    } else if (check.directive == '|') {
      has_exact = true;
      exact.push_back(check.text);
    } else {
      return false;
    }
    return true;
  }

  /// Fails the test where `text` lacks a fragment (in order) or differs from the exact lines.
  void Expect(const std::string& where, const std::string& text, const std::string& shown = "") const {
    size_t position = 0;
    for (const auto& fragment : fragments) {
      const size_t found = text.find(fragment, position);
      EXPECT_NE(found, std::string::npos) << where << ": the text lacks (in order) \"" << fragment << "\"; it was:\n"
                                          << text << shown;
      if (found == std::string::npos) break;
      position = found + fragment.size();
    }
    if (has_exact) {
      std::string expected;
      for (const auto& line : exact) expected += line + "\n";
      EXPECT_EQ(text, expected) << where << shown;
    }
  }
};

}  // namespace davuz::test
