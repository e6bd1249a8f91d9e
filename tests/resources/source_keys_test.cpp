// Scans the component's sources for message texts: every string literal with Chinese text in
// the subsystem directories is a message key, so every one must have its translations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "outside/message_resource.h"

namespace davuz {
namespace {

namespace fs = std::filesystem;

// The directories whose Chinese literals are messages or labels shown in the caller's language.
// Ledger data (schema/ demo rows) and the hosts' own narration are not message keys.
const char* const kSubsystemDirs[] = {"frame",        "ledger", "services", "records", "selection",
                                      "verification", "undo",   "automatic", "queries", "component",
                                      "outside"};

// The mark of a line whose Chinese text is part of an SQL statement, not a message.
constexpr const char* kStatementTextMark = "// statement text, not a message";

bool HasChinese(const std::string& text) {
  // UTF-8 lead bytes 0xE4 to 0xE9 start the CJK unified ideographs U+4E00 to U+9FFF.
  for (unsigned char byte : text) {
    if (byte >= 0xE4 && byte <= 0xE9) return true;
  }
  return false;
}

std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The string literals of one line of C++ outside comments, with the escapes \" and \\ read.
std::vector<std::string> Literals(const std::string& line) {
  std::vector<std::string> literals;
  for (std::size_t pos = 0; pos < line.size(); ++pos) {
    if (line[pos] == '/' && pos + 1 < line.size() && line[pos + 1] == '/') break;
    if (line[pos] == '\'') {  // a character literal such as '"'
      pos = line.find('\'', pos + 2);
      if (pos == std::string::npos) break;
      continue;
    }
    if (line[pos] != '"') continue;
    std::string literal;
    for (++pos; pos < line.size() && line[pos] != '"'; ++pos) {
      if (line[pos] == '\\' && pos + 1 < line.size()) ++pos;
      literal += line[pos];
    }
    literals.push_back(literal);
  }
  return literals;
}

std::set<std::string> KnownKeys() {
  std::set<std::string> keys;
  std::ifstream in(std::string(DAVUZ_RESOURCE_DIR) + "/message_keys.txt", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (auto key = outside::MessageResource::Unescape(line); key && !key->empty()) keys.insert(TrimBlanks(*key));
  }
  return keys;
}

TEST(SourceKeysTest, EveryChineseTextInTheSubsystemsIsATranslatedKey) {
  const std::set<std::string> keys = KnownKeys();
  ASSERT_FALSE(keys.empty());
  const fs::path root = fs::path(DAVUZ_RESOURCE_DIR).parent_path();
  std::ostringstream missing;
  for (const char* dir : kSubsystemDirs) {
    if (!fs::exists(root / dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
      const auto extension = entry.path().extension();
      if (extension != ".cpp" && extension != ".h") continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int line_number = 1; std::getline(in, line); ++line_number) {
        // Names that a statement carries as fixed text, whatever the caller's language.
        if (line.find(kStatementTextMark) != std::string::npos) continue;
        for (const std::string& literal : Literals(line)) {
          if (HasChinese(literal) && !keys.count(TrimBlanks(literal))) {
            missing << fs::relative(entry.path(), root).string() << ":" << line_number << ": \"" << literal
                    << "\"\n";
          }
        }
      }
    }
  }
  EXPECT_EQ(missing.str(), "") << "texts without a translation (add them to resources/message_keys.txt "
                                  "and to both D5OvAz files):\n"
                               << missing.str();
}

}  // namespace
}  // namespace davuz
