// Parsing of ADO connection strings: pairs separated by `;`, values plain, quoted or braced.
// The parser reports the position of the first fault so that a bad configuration is found fast.
#include "db/driver/connection_string.h"

#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"

namespace davuz::db {
namespace {

// Turns the zero-based offset into a one-based position, so a fault at the first character reads
// "position 1". Connection::Open catches the ComError, adds it to its error list and raises it
// again.
[[noreturn]] void RaiseMalformed(size_t position, std::string_view what) {
  throw ComError(foundation::err::kDbConnectFailed, "davuz.db",
                 "Format of the connection string is not valid at position " + std::to_string(position + 1) + ": " +
                     std::string(what));
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Reads one pair per round and raises at the first fault, so no partly filled result gets out.
// Empty text, or only blanks and semicolons, gives no pairs.
ConnectionString ConnectionString::Parse(std::string_view text) {
  ConnectionString result;
  result.text_ = std::string(text);
  size_t pos = 0;
  const size_t end = text.size();
  while (pos < end) {
    // Skip blanks and empty pairs.
    while (pos < end && (IsBlank(text[pos]) || text[pos] == ';')) ++pos;
    if (pos >= end) break;

    const size_t key_start = pos;
    while (pos < end && text[pos] != '=' && text[pos] != ';') ++pos;
    // The key scan also stops at ';', so in "a;b=1" the fault is reported at "a" instead of the
    // key running on into the next pair.
    if (pos >= end || text[pos] != '=') RaiseMalformed(key_start, "a key without '='");
    std::string key(foundation::TrimBlanks(text.substr(key_start, pos - key_start)));
    if (key.empty()) RaiseMalformed(key_start, "an empty key");
    ++pos;  // '='

    while (pos < end && IsBlank(text[pos])) ++pos;
    std::string value;
    if (pos < end && (text[pos] == '"' || text[pos] == '\'' || text[pos] == '{')) {
      const char open = text[pos];
      const char close = open == '{' ? '}' : open;
      const size_t value_start = pos;
      ++pos;
      bool closed = false;
      while (pos < end) {
        if (text[pos] == close) {
          // A doubled closing mark stands for one literal mark, so {a}}b} gives a}b. An opening
          // brace inside braces has no special meaning.
          if (pos + 1 < end && text[pos + 1] == close) {  // doubled: a literal quote or brace
            value += close;
            pos += 2;
            continue;
          }
          ++pos;
          closed = true;
          break;
        }
        value += text[pos++];
      }
      if (!closed) RaiseMalformed(value_start, "an unclosed quote or brace");
      while (pos < end && IsBlank(text[pos])) ++pos;
      // Only blanks may stand between the closing mark and ';': K="a"b fails at position 6, the b.
      if (pos < end && text[pos] != ';') RaiseMalformed(pos, "text after a quoted value");
    } else {
      const size_t value_start = pos;
      while (pos < end && text[pos] != ';') ++pos;
      // A plain value runs to the next ';', so it may itself contain '='; outer blanks are
      // dropped, while a quoted value keeps them.
      value = std::string(foundation::TrimBlanks(text.substr(value_start, pos - value_start)));
    }
    if (pos < end) ++pos;  // ';'

    bool replaced = false;
    // A repeated key, in any letter case, keeps its first place and spelling but takes the last
    // value: "A=1;a=2" leaves A=2.
    for (auto& [existing_key, existing_value] : result.pairs_) {
      if (foundation::EqualsNoCase(existing_key, key)) {
        existing_value = value;
        replaced = true;
        break;
      }
    }
    if (!replaced) result.pairs_.emplace_back(std::move(key), std::move(value));
  }
  return result;
}

std::optional<std::string> ConnectionString::Get(std::string_view key) const {
  for (const auto& [existing_key, value] : pairs_) {
    if (foundation::EqualsNoCase(existing_key, key)) return value;
  }
  return std::nullopt;
}

// The default applies only when the key is absent; a key given with an empty value returns the
// empty string.
std::string ConnectionString::GetOr(std::string_view key, std::string_view default_value) const {
  auto value = Get(key);
  return value ? *value : std::string(default_value);
}

std::string ConnectionString::WithoutSecrets() const {
  std::string out;
  for (const auto& [key, value] : pairs_) {
    if (!out.empty()) out += ';';
    out += key;
    out += '=';
    if (foundation::EqualsNoCase(key, "Password") || foundation::EqualsNoCase(key, "Pwd")) {
      out += "****";
      continue;
    }
    // Values that Parse would cut, trim or take as quoted are written in braces.
    const bool plain = value.find_first_of(";{}\"'") == std::string::npos &&
                       (value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back())));
    if (plain) {
      out += value;
      continue;
    }
    out += '{';
    for (char c : value) {
      out += c;
      // Doubling mirrors Parse: the value a;b} is written {a;b}}} and reads back unchanged.
      if (c == '}') out += '}';
    }
    out += '}';
  }
  return out;
}

bool ConnectionString::WantsCreate() const {
  auto mode = Get("Mode");
  // Trimmed here because a quoted Mode value keeps its inner blanks.
  return mode && foundation::EqualsNoCase(foundation::TrimBlanks(*mode), "Create");
}

}  // namespace davuz::db
