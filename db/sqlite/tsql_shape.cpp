// Lifts integer literals out of a batch for the translation cache and puts them back into a
// translated program: markers "\x1e<ordinal>\x1f" stand where the numbers were printed.
#include "db/sqlite/tsql_shape.h"

#include <algorithm>

#include "db/driver/db_error.h"
#include "db/sqlite/tsql_lexer.h"

namespace davuz::db::sqlite {
namespace {

std::string Substitute(const std::string& text, const std::vector<std::string>& values) {
  if (text.find('\x1e') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '\x1e') { out += text[k]; continue; }
    size_t close = text.find('\x1f', k);
    size_t ordinal = static_cast<size_t>(std::stoul(text.substr(k + 1, close - k - 1)));
    out += values.at(ordinal);
    k = close;
  }
  return out;
}

void InstantiateSteps(std::vector<Step>& steps, const std::vector<std::string>& values, bool issued) {
  for (Step& step : steps) {
    step.sql = Substitute(step.sql, values);
    if (issued) step.issued = Substitute(step.issued, values);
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

}  // namespace

bool ComputeShape(std::string_view text, Shape& shape) {
  if (text.find('\x1e') != std::string_view::npos || text.find('\x1f') != std::string_view::npos) return false;
  std::vector<Token> tokens;
  try {
    tokens = Tokenize(text);
  } catch (const DbError&) {
    return false;
  }
  // A batch of hundreds of numbers (a caller's filter of 10,000 ids) is no shape that repeats,
  // and SQLite looks its numbered parameters up one by one: such a batch is printed as it is.
  constexpr size_t kMaxLifted = 256;
  size_t at = 0;
  for (const Token& t : tokens) {
    if (t.kind != TokenKind::Number || t.value.size() > 9) continue;
    if (!std::all_of(t.value.begin(), t.value.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    if (std::all_of(t.value.begin(), t.value.end(), [](char c) { return c == '0'; })) continue;  // 0 divides differently
    if (shape.lifted.values.size() == kMaxLifted) return false;
    int ordinal = static_cast<int>(shape.lifted.values.size());
    shape.lifted.by_pos[t.pos] = ordinal;
    shape.lifted.values.push_back(t.value);
    shape.spans.emplace_back(t.pos, t.end - t.pos);
    shape.key.append(text.substr(at, t.pos - at));
    shape.key += '\x1e';
    at = t.end;
  }
  if (shape.lifted.values.empty()) return false;
  shape.key.append(text.substr(at));
  shape.lifted.marked.assign(shape.lifted.values.size(), false);
  return true;
}

bool IsReusable(const LiftedLiterals& lifted) {
  return !lifted.value_dependent && std::all_of(lifted.marked.begin(), lifted.marked.end(), [](bool m) { return m; });
}

std::shared_ptr<Program> Instantiate(const Program& marked, const std::vector<std::string>& values,
                                     bool issued_has_markers) {
  auto program = std::make_shared<Program>(marked);
  InstantiateSteps(program->steps, values, issued_has_markers);
  return program;
}

std::shared_ptr<Program> MakeTemplate(const Program& marked, std::string_view text, const Shape& shape) {
  auto program = std::make_shared<Program>(marked);
  MarkIssued(program->steps, text, shape);
  return program;
}

}  // namespace davuz::db::sqlite
