// The shape scan finds a batch's numbers without tokenizing it: it must find exactly the number
// tokens the tokenizer splits off and refuse exactly the batches the tokenizer refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "db/driver/db_error.h"
#include "db/sqlite/tsql_lexer.h"
#include "db/sqlite/tsql_shape.h"

namespace davuz::db::sqlite {
namespace {

/// The offsets of the integer tokens the tokenizer makes of `text` (the literals a shape lifts
/// as integers: nine digits at most, not all zeros); nullopt-like false when it refuses the text.
bool TokenizedIntegers(const std::string& text, std::vector<size_t>& offsets) {
  std::vector<Token> tokens;
  try {
    tokens = Tokenize(text);
  } catch (const DbError&) {
    return false;
  }
  for (const Token& token : tokens) {
    if (token.kind != TokenKind::Number) continue;
    const bool digits_only = token.value.find_first_not_of("0123456789") == std::string::npos;
    const bool nonzero = token.value.find_first_not_of('0') != std::string::npos;
    if (digits_only && nonzero && token.value.size() <= 9) offsets.push_back(token.pos);
  }
  return true;
}

/// The offsets of the integers the shape lifts; false when the scan refuses the text.
bool ShapedIntegers(const std::string& text, std::vector<size_t>& offsets) {
  Shape shape;
  if (!ComputeShape(text, shape)) return false;
  for (size_t k = 0; k < shape.lifted.values.size(); ++k) {
    if (shape.lifted.values[k].find('.') == std::string::npos) offsets.push_back(shape.lifted.positions[k]);
  }
  return true;
}

void ExpectSameNumbers(const std::string& body) {
  // Every text starts with a number the shape lifts, so that a refused scan tells apart from
  // a batch with nothing to lift.
  const std::string text = "select 7 " + body;
  std::vector<size_t> tokenized;
  std::vector<size_t> shaped;
  const bool tokenizes = TokenizedIntegers(text, tokenized);
  const bool scans = ShapedIntegers(text, shaped);
  EXPECT_EQ(scans, tokenizes) << text;
  if (tokenizes && scans) {
    EXPECT_EQ(shaped, tokenized) << text;
  }
}

TEST(ShapeScanTest, FindsTheTokenizersNumbersAndRefusesWhatItRefuses) {
  const char* const kCases[] = {
      "where FID=12 and FIndex=3",       "where F1=2 and t.F2 = 3",      "a$5 = 5",          "5$",
      "@v1 = 2, @@ROWCOUNT>0",           "@5 + @@5",                     "x.5col",           "5..5",
      "1e5 + 1e+ 2e-3 + 1ex5",           "N'12' + '3''4' + [5 6] + \"7\"", "-- 12\n 13",       "/* 14 */ 15",
      "/* 16",                           "'17",                          "[18",              "a!=19 and b!<20 and c!>21",
      "a ! 22",                          "a `23`",                       "a\\24",            "{25}",
      "?26 + ?",                         "#t27.F28",                     "\xC3\xA9" "29 + 30",  "x:31",
      "0 + 00 + 000000001 + 1234567890", "(32),;+*%&|^~=<>33",           "a-34-b--35\n-36",  "a/37/b/*38*/39",
  };
  for (const char* body : kCases) ExpectSameNumbers(body);
}

TEST(ShapeScanTest, AgreesWithTheTokenizerOnMixedText) {
  // Texts put together from the pieces batches are made of, the awkward ones included.
  const char* const kPieces[] = {"1",  "23", ".", "e", "E", "+", "-", "/",  "*", "'",  "\"", "[", "]", "N",
                                 "n",  "@",  "$", "#", "_", "!", "=", "<",  ">", "?",  " ",  "\n", "x", "F9",
                                 ",",  "(",  ")", ";", "0", ":", "\t", "--", "/*", "*/", "''", "\xC3\xA9"};
  constexpr size_t kCount = sizeof kPieces / sizeof kPieces[0];
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int text = 0; text < 20000; ++text) {
    std::string body;
    const int pieces = 1 + static_cast<int>(state % 12);
    for (int k = 0; k < pieces; ++k) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      body += kPieces[(state >> 33) % kCount];
    }
    ExpectSameNumbers(body);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace davuz::db::sqlite
