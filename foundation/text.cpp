// Small text functions shared across the ledger: numbered placeholders, text length,
// null defaults, ASCII case folding, trimming and SQL string literals and quoted names.
#include "foundation/text.h"

namespace davuz::foundation {
namespace {

/// `text` with each `mark` doubled.
std::string Doubled(std::string_view text, char mark) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    if (c == mark) out += mark;
    out += c;
  }
  return out;
}

}  // namespace

// The pattern is read once from left to right and inserted texts are not scanned again, so an
// argument that contains "%1" appears literally.
std::string FormatPlaceholders(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t pos = 0;
  while (pos < pattern.size()) {
    char c = pattern[pos];
    if (c != '%' || pos + 1 >= pattern.size() || pattern[pos + 1] < '0' || pattern[pos + 1] > '9') {
      out += c;
      ++pos;
      continue;
    }
    // The longest run of digits that names an existing argument wins: with ten arguments
    // "%10" is the tenth, with fewer it is "%1" followed by "0".
    size_t digits_end = pos + 1;
    while (digits_end < pattern.size() && pattern[digits_end] >= '0' && pattern[digits_end] <= '9')
      ++digits_end;
    size_t used = 0;
    size_t index = 0;
    for (size_t len = digits_end - pos - 1; len > 0; --len) {
      size_t value = 0;
      bool too_big = false;
      for (size_t k = pos + 1; k < pos + 1 + len; ++k) {
        value = value * 10 + static_cast<size_t>(pattern[k] - '0');
        // Stopping as soon as the number passes the argument count keeps a long run of digits from
        // overflowing size_t.
        if (value > args.size()) { too_big = true; break; }
      }
      // Zero names no argument, so "%0" stays as written, while "%01" has the value 1 and takes
      // both digits with it.
      if (!too_big && value >= 1 && value <= args.size()) {
        used = len;
        index = value;
        break;
      }
    }
    // Only the percent sign is copied here; the digits after it follow as ordinary characters on
    // the next passes.
    if (used == 0) {
      out += c;
      ++pos;
      continue;
    }
    out += args[index - 1];
    pos += 1 + used;
  }
  return out;
}

// Null has to be caught before ToString, which raises a type mismatch for it. An "é" stored as the
// two bytes C3 A9 counts as 1.
int TextLength(const Variant& value) {
  if (value.IsEmpty() || value.IsNull()) return 0;
  std::string text = value.ToString();
  int count = 0;
  // Characters, not bytes: UTF-8 continuation bytes do not start a character.
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

Variant NullDefault(const Variant& value, const Variant& default_value) {
  return (value.IsNull() || value.IsEmpty()) ? default_value : value;
}

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The result is a view into the caller's text and must not outlive it. Line breaks are kept.
std::string_view TrimBlanks(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

std::string_view TrimTrailingSpaces(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

std::string SqlQuote(std::string_view text) { return '\'' + Doubled(text, '\'') + '\''; }

std::string SqlQuoteName(std::string_view name) { return '"' + Doubled(name, '"') + '"'; }

std::string LiteralBody(std::string_view text) { return Doubled(text, '\''); }

}  // namespace davuz::foundation
