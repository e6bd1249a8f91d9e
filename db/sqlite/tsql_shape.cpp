// Lifts integer and decimal literals out of a batch for the translation cache and puts them
// back into a translated program: markers "\x1e<ordinal>\x1f" stand where the literals were
// printed; a decimal's marker names its form, "t" as written, "m" scaled to money.
#include "db/sqlite/tsql_shape.h"

#include <algorithm>
#include <array>

#include "db/sqlite/tsql_money.h"

namespace davuz::db::sqlite {
namespace {

/// A value that does not fit the form its template gives it.
struct DoesNotFit {};

std::string Substitute(const std::string& text, const std::vector<std::string>& values, bool must_fit = true) {
  if (text.find('\x1e') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '\x1e') {
      const size_t next = std::min(text.find('\x1e', k), text.size());
      out.append(text, k, next - k);
      k = next - 1;
      continue;
    }
    const size_t close = text.find('\x1f', k);
    size_t ordinal = 0;
    size_t at = k + 1;
    for (; at < close && text[at] >= '0' && text[at] <= '9'; ++at) ordinal = ordinal * 10 + static_cast<size_t>(text[at] - '0');
    const std::string& value = values.at(ordinal);
    if (at < close && text[at] == 'm') {
      const std::string money = LiftedMoneyText(value);
      if (money.empty() && must_fit) throw DoesNotFit{};
      out += money.empty() ? value : money;
    } else {
      out += value;
    }
    k = close;
  }
  return out;
}

void InstantiateSteps(std::vector<Step>& steps, const std::vector<std::string>& values, bool issued) {
  for (Step& step : steps) {
    step.sql = Substitute(step.sql, values);
    if (issued) step.issued = Substitute(step.issued, values);
    // The SQL of an IF's inner statements sits in these nested steps, not in the IF step itself.
    InstantiateSteps(step.then_steps, values, issued);
    InstantiateSteps(step.else_steps, values, issued);
  }
}

void MarkIssued(std::vector<Step>& steps, std::string_view text, const Shape& shape) {
  for (Step& step : steps) {
    std::string issued;
    size_t at = step.src_begin;
    for (size_t ordinal = 0; ordinal < shape.spans.size(); ++ordinal) {
      auto [pos, len] = shape.spans[ordinal];
      // Numbers outside this step's range are left to the step that holds them: an IF step ends
      // where its THEN branch begins. The spans ascend, so the text between them can be copied in
      // one pass.
      if (pos < step.src_begin || pos + len > step.src_end) continue;
      issued.append(text.substr(at, pos - at));
      issued += "\x1e" + std::to_string(ordinal) + "\x1f";
      at = pos + len;
    }
    issued.append(text.substr(at, step.src_end - at));
    step.issued = std::move(issued);
    MarkIssued(step.then_steps, text, shape);
    MarkIssued(step.else_steps, text, shape);
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// As the tokenizer reads blanks and identifiers (the C library's classes of the "C" locale;
// every byte from 0x80 on belongs to identifiers). The classes are looked up in one table:
// the scan asks them of every byte of every batch.
enum CharClass : unsigned char { kBlank = 1, kIdentStart = 2, kIdentChar = 4 };
// What a byte means to the scan for numbers. Most bytes of a batch (letters, blanks, most
// operators) need no look at all: the scan passes over them in one loop and stops only where a
// number, a delimited token, a comment or a byte the tokenizer refuses may start.
enum class Start : unsigned char {
  kPass, kInvalid, kDigit, kDot, kQuoted, kMinus, kSlash, kBang, kDollar
};
struct CharTables {
  std::array<unsigned char, 256> classes{};
  std::array<Start, 256> starts{};
};
constexpr CharTables MakeCharTables() {
  CharTables tables{};
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    const bool blank = c == ' ' || (c >= '\t' && c <= '\r');
    unsigned char bits = 0;
    if (blank) bits |= kBlank;
    if (letter || c == '_' || c == '#' || c >= 0x80) bits |= kIdentStart;
    if (letter || digit || c == '_' || c == '#' || c == '$' || c == '@' || c >= 0x80) bits |= kIdentChar;
    tables.classes[static_cast<size_t>(c)] = bits;
    Start start = Start::kInvalid;
    // Identifiers (an N before a quote included: the quote opens the string), variables,
    // blanks, placeholders and the one-character operators.
    if (blank || (bits & kIdentStart) != 0 || c == '@' || c == '?' ||
        std::string_view("(),;+*%&|^~=<>").find(static_cast<char>(c)) != std::string_view::npos) {
      start = Start::kPass;
    } else if (digit) start = Start::kDigit;
    else if (c == '.') start = Start::kDot;
    else if (c == '\'' || c == '[' || c == '"') start = Start::kQuoted;
    else if (c == '-') start = Start::kMinus;
    else if (c == '/') start = Start::kSlash;
    else if (c == '!') start = Start::kBang;
    else if (c == '$') start = Start::kDollar;
    tables.starts[static_cast<size_t>(c)] = start;
  }
  return tables;
}
constexpr CharTables kCharTables = MakeCharTables();
inline bool IsIdentChar(unsigned char c) { return (kCharTables.classes[c] & kIdentChar) != 0; }

/// Calls `number(begin, end)` for each number token of the batch, as Tokenize splits it,
/// without building the tokens; false where Tokenize would fail.
template <class OnNumber>
bool ScanNumbers(std::string_view text, OnNumber&& number) {
  const size_t n = text.size();
  size_t pos = 0;
  // Where the last number token ended: the only token other than an identifier that ends in
  // a byte of identifiers (a digit).
  size_t number_end = std::string_view::npos;
  // A digit or "$" continues an identifier (or a variable) when the byte before it belongs
  // to one.
  const auto in_identifier = [&] {
    return pos > 0 && pos != number_end && IsIdentChar(static_cast<unsigned char>(text[pos - 1]));
  };
  // The rest of a delimited token opened at `pos` ('...', N'...', [...], "..."): false when
  // it does not close.
  const auto skip_quoted = [&](char close) {
    ++pos;
    while (true) {
      if (pos >= n) return false;
      if (text[pos] == close) {
        if (pos + 1 < n && text[pos + 1] == close) { pos += 2; continue; }
        ++pos;
        return true;
      }
      ++pos;
    }
  };
  while (true) {
    {
      // Passed over four bytes at a time while all four need no look.
      const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text.data());
      size_t at = pos;
      const auto passes = [&](size_t k) { return kCharTables.starts[bytes[k]] == Start::kPass; };
      while (at + 4 <= n && passes(at) && passes(at + 1) && passes(at + 2) && passes(at + 3)) at += 4;
      while (at < n && passes(at)) ++at;
      pos = at;
    }
    if (pos >= n) return true;
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    const char next = pos + 1 < n ? text[pos + 1] : '\0';
    switch (kCharTables.starts[c]) {
      case Start::kPass:
        break;
      case Start::kMinus:
        if (next == '-') {
          while (pos < n && text[pos] != '\n') ++pos;
        } else {
          ++pos;  // an operator
        }
        break;
      case Start::kSlash:
        if (next == '*') {
          const size_t close = text.find("*/", pos + 2);
          if (close == std::string_view::npos) return false;
          pos = close + 2;
        } else {
          ++pos;
        }
        break;
      case Start::kQuoted:
        if (!skip_quoted(c == '[' ? ']' : static_cast<char>(c))) return false;
        break;
      case Start::kDollar:
        if (!in_identifier()) return false;  // no token starts with "$"
        ++pos;
        break;
      case Start::kDot:
        if (!IsDigit(next)) {
          ++pos;  // an operator
          break;
        }
        [[fallthrough]];
      case Start::kDigit: {
        if (c != '.' && in_identifier()) {
          ++pos;
          break;
        }
        const size_t start = pos;
        while (pos < n && IsDigit(text[pos])) ++pos;
        if (pos < n && text[pos] == '.') {
          ++pos;
          while (pos < n && IsDigit(text[pos])) ++pos;
        }
        if (pos < n && (text[pos] == 'e' || text[pos] == 'E')) {
          const size_t save = pos;
          ++pos;
          if (pos < n && (text[pos] == '+' || text[pos] == '-')) ++pos;
          if (pos < n && IsDigit(text[pos])) {
            while (pos < n && IsDigit(text[pos])) ++pos;
          } else {
            pos = save;
          }
        }
        if (!number(start, pos)) return false;
        number_end = pos;
        break;
      }
      case Start::kBang:
        // "!" only in "!=", "!<", "!>".
        if (next != '=' && next != '<' && next != '>') return false;
        pos += 2;
        break;
      case Start::kInvalid:
        return false;
    }
  }
}

enum class Liftable { No, Integer, Decimal };

/// Whether a number token is lifted, and as what. Decimals need digits on both sides of the
/// point and at most 18 of them; the scale decides the type and is part of the shape.
Liftable LiftableNumber(std::string_view t, size_t& scale) {
  size_t digits = 0;
  size_t point = std::string_view::npos;
  bool nonzero = false;
  for (size_t k = 0; k < t.size(); ++k) {
    if (t[k] == '.') { point = k; continue; }
    if (!IsDigit(t[k])) return Liftable::No;  // an exponent: float
    ++digits;
    nonzero = nonzero || t[k] != '0';
  }
  if (!nonzero) return Liftable::No;  // 0 divides differently
  if (point == std::string_view::npos) return digits <= 9 ? Liftable::Integer : Liftable::No;
  if (point == 0 || point + 1 == t.size() || digits > 18) return Liftable::No;
  scale = t.size() - point - 1;
  return Liftable::Decimal;
}

}  // namespace

bool ComputeShape(std::string_view text, Shape& shape) {
  shape.Clear();
  if (text.find('\x1e') != std::string_view::npos || text.find('\x1f') != std::string_view::npos) return false;
  // A batch of hundreds of numbers (a caller's filter of 10,000 ids) is no shape that repeats,
  // and SQLite looks its numbered parameters up one by one: such a batch is printed as it is.
  constexpr size_t kMaxLifted = 256;
  // The key starts with its own mark: the cache keeps shapes and batch texts side by side.
  shape.key.reserve(text.size() + 16);
  shape.key += '\x1d';
  // Room for the literals of most statements, so that the lists do not grow one by one.
  constexpr size_t kUsualLiterals = 16;
  shape.lifted.positions.reserve(kUsualLiterals);
  shape.lifted.values.reserve(kUsualLiterals);
  shape.spans.reserve(kUsualLiterals);
  size_t at = 0;
  const bool scanned = ScanNumbers(text, [&](size_t begin, size_t end) {
    const std::string_view t = text.substr(begin, end - begin);
    size_t scale = 0;
    const Liftable kind = LiftableNumber(t, scale);
    if (kind == Liftable::No) return true;
    if (shape.lifted.values.size() == kMaxLifted) return false;
    shape.lifted.positions.push_back(begin);
    shape.lifted.values.emplace_back(t);
    shape.spans.emplace_back(begin, end - begin);
    shape.key.append(text.substr(at, begin - at));
    shape.key += '\x1e';
    if (kind == Liftable::Decimal) {
      shape.key += std::to_string(t.size());
      shape.key += ',';
      shape.key += std::to_string(scale);
      shape.key += '\x1f';
    }
    at = end;
    return true;
  });
  if (!scanned || shape.lifted.values.empty()) return false;
  shape.key.append(text.substr(at));
  shape.lifted.marked.assign(shape.lifted.values.size(), false);
  return true;
}

bool IsReusable(const LiftedLiterals& lifted) {
  return !lifted.value_dependent && std::all_of(lifted.marked.begin(), lifted.marked.end(), [](bool m) { return m; });
}

std::string LiftedMoneyText(std::string_view value) {
  int64_t raw = 0;
  if (MoneyOfText(value, raw) != MoneyText::Ok) return {};
  return std::to_string(raw);
}

std::shared_ptr<Program> Instantiate(const Program& marked, const std::vector<std::string>& values,
                                     bool issued_has_markers) {
  auto program = std::make_shared<Program>(marked);
  try {
    InstantiateSteps(program->steps, values, issued_has_markers);
  } catch (const DoesNotFit&) {
    return nullptr;
  }
  return program;
}

std::string ShownText(const std::string& text, const std::vector<std::string>& values) {
  return Substitute(text, values, false);
}

std::shared_ptr<Program> MakeTemplate(const Program& marked, std::string_view text, const Shape& shape) {
  auto program = std::make_shared<Program>(marked);
  MarkIssued(program->steps, text, shape);
  return program;
}

}  // namespace davuz::db::sqlite
