// Reading of the translation files of the message resource "D5OvAz": parsing, strict checks
// with file and line in every complaint, and the lookup that the resource loader performs.
#include "outside/message_resource.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#ifndef DAVUZ_RESOURCE_DIR
// Used when the build defines no directory. The path is relative, so it is resolved against the
// working directory of the process.
#define DAVUZ_RESOURCE_DIR "resources"
#endif

namespace davuz::outside {
namespace {

constexpr std::size_t kMaxLanguageIdLength = 16;

std::string WhatText(const std::string& file, std::size_t line, const std::string& reason) {
  std::string text = "message resource " + file;
  if (line > 0) text += ":" + std::to_string(line);
  return text + ": " + reason;
}

// Blanks are spaces, as the localization counts them when it cuts them off a message.
std::string_view CutSurroundingBlanks(std::string_view text, std::size_t* left, std::size_t* right) {
  // The result is a view into `text` and lives no longer than it. For a text of three blanks,
  // `begin` runs to the end, so left is 3, right is 0 and the result is empty; the blanks are not
  // counted twice.
  std::size_t begin = 0;
  while (begin < text.size() && text[begin] == ' ') ++begin;
  std::size_t end = text.size();
  while (end > begin && text[end - 1] == ' ') --end;
  if (left != nullptr) *left = begin;
  if (right != nullptr) *right = text.size() - end;
  return text.substr(begin, end - begin);
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t extra = 0;
    unsigned int code = 0;
    if (lead < 0x80) {
      ++pos;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      code = lead & 0x07u;
    } else {
      // Continuation bytes in lead position (0x80 to 0xBF), the leads 0xC0 and 0xC1, which could
      // only start overlong forms, and everything from 0xF5 up end here.
      return false;
    }
    // `pos + extra` is the index of the last byte of the sequence, so it must lie inside the text
    // before the loop reads it.
    if (pos + extra >= text.size()) return false;  // sequence cut off at the end
    for (std::size_t idx = 1; idx <= extra; ++idx) {
      const auto next = static_cast<unsigned char>(text[pos + idx]);
      if ((next & 0xC0u) != 0x80u) return false;
      // Each continuation byte adds six bits: E4 B8 AD gives 0x4, then 0x138, then 0x4E2D.
      code = (code << 6) | (next & 0x3Fu);
    }
    // Catches what the lead byte alone does not show, such as E0 80 80, which decodes to 0.
    // Two-byte forms need no lower bound here, since lead 0xC2 already starts at 0x80.
    if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    pos += extra + 1;
  }
  return true;
}

}  // namespace

// The base class is initialized before the members, so WhatText still reads `file` before it is
// moved into file_.
MessageResourceError::MessageResourceError(std::string file, std::size_t line, const std::string& reason)
    : std::runtime_error(WhatText(file, line, reason)), file_(std::move(file)), line_(line) {}

MessageResource::MessageResource(const std::string& path) : origin_(path) {
  // Binary mode hands the bytes over unchanged on every platform; Parse strips the carriage
  // returns itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MessageResourceError(path, 0, "cannot open the file");
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw MessageResourceError(path, 0, "cannot read the file");
  Parse(content.str());
}

MessageResource MessageResource::FromText(std::string_view text, std::string origin) {
  MessageResource resource;
  // Set before Parse, because the errors raised there and in Index name origin_.
  resource.origin_ = std::move(origin);
  resource.Parse(text);
  return resource;
}

void MessageResource::Parse(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Left in place, the mark would become part of the first key, or hide the '#' of a comment on
  // the first line.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());

  std::size_t line_no = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string_view::npos) stop = text.size();
    std::string_view line = text.substr(start, stop - start);
    start = stop + 1;
    // Counted before blank and comment lines are skipped, so the number matches what an editor
    // shows.
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // files edited on Windows
    if (line.empty() || line.front() == '#') continue;

    // Throws every time, and the code below relies on that: after the checks `tab` is a real
    // position and both optionals hold a value.
    auto fail = [&](const std::string& reason) { throw MessageResourceError(origin_, line_no, reason); };
    if (!IsValidUtf8(line)) fail("the line is not valid UTF-8");
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) fail("no tab between key and translation");
    // Looks at the raw line before unescaping, so a tab written as an escape does not count as a
    // second separator.
    if (line.find('\t', tab + 1) != std::string_view::npos) {
      fail("more than one tab; write a tab inside a text as \\t");
    }
    std::optional<std::string> key = Unescape(line.substr(0, tab));
    if (!key) fail("bad escape in the key; only \\t, \\n and \\\\ are known");
    std::optional<std::string> translation = Unescape(line.substr(tab + 1));
    if (!translation) fail("bad escape in the translation; only \\t, \\n and \\\\ are known");
    if (CutSurroundingBlanks(*key, nullptr, nullptr).empty()) fail("the key is empty or only blanks");
    // Unlike the key, a translation made only of blanks is accepted.
    if (translation->empty()) fail("the translation is empty");
    entries_.push_back(Entry{std::move(*key), std::move(*translation), line_no});
  }
  // Runs after the last line, so a malformed line anywhere is reported before a duplicate key.
  Index();
}

void MessageResource::Index() {
  for (std::size_t idx = 0; idx < entries_.size(); ++idx) {
    const Entry& entry = entries_[idx];
    const std::string core(CutSurroundingBlanks(entry.key, nullptr, nullptr));
    // emplace keeps the first entry, so a clash can name both lines. The maps hold indexes rather
    // than pointers, which stay valid when the resource is copied or moved.
    auto [at, inserted] = by_core_.emplace(core, idx);
    if (!inserted) {
      const Entry& first = entries_[at->second];
      const std::string how = first.key == entry.key ? "duplicate key" : "the same key apart from surrounding blanks";
      throw MessageResourceError(origin_, entry.line, how + " as on line " + std::to_string(first.line));
    }
    // Cannot clash: two equal keys have equal cores and were refused above.
    by_key_.emplace(entry.key, idx);
  }
}

std::optional<std::string> MessageResource::Find(std::string_view key) const {
  if (auto exact = by_key_.find(std::string(key)); exact != by_key_.end()) {
    return entries_[exact->second].translation;
  }
  // With an entry "x" translated as "y", the key "  x " has left 2 and right 1 and gives "  y ". A
  // key of blanks alone has an empty core, which Parse never lets into the index, so nothing is
  // found.
  std::size_t left = 0;
  std::size_t right = 0;
  const std::string_view core = CutSurroundingBlanks(key, &left, &right);
  const auto found = by_core_.find(std::string(core));
  if (found == by_core_.end()) return std::nullopt;
  std::string result(left, ' ');
  result += CutSurroundingBlanks(entries_[found->second].translation, nullptr, nullptr);
  result.append(right, ' ');
  return result;
}

std::string MessageResource::DefaultDirectory() {
  // Looked up on every call, so that a deployment or a test may point elsewhere at run time.
  const char* from_environment = std::getenv("DAVUZ_RESOURCE_DIR");
  if (from_environment != nullptr && *from_environment != '\0') return from_environment;
  return DAVUZ_RESOURCE_DIR;
}

// Compares with ASCII ranges, so the outcome does not depend on the locale. Dots and slashes fail,
// which keeps an id from naming a path outside the resource directory.
bool MessageResource::IsValidLanguageId(std::string_view language) {
  if (language.empty() || language.size() > kMaxLanguageIdLength) return false;
  for (char ch : language) {
    const bool ok =
        (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
    if (!ok) return false;
  }
  return true;
}

std::string MessageResource::ResourcePath(std::string_view language, std::string_view directory) {
  if (!IsValidLanguageId(language)) {
    throw std::invalid_argument("language id \"" + std::string(language) + "\" cannot name a message resource");
  }
  std::string path(directory);
  // An empty directory gets no slash, which would turn the relative path into one from the root.
  if (!path.empty() && path.back() != '/') path += '/';
  path += kBaseName;
  path += '.';
  // "CHT" and "cht" lead to the same file, which matters where file names are case-sensitive.
  for (char ch : language) path += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
  path += ".tsv";
  return path;
}

std::string MessageResource::ResourcePath(std::string_view language) {
  return ResourcePath(language, DefaultDirectory());
}

std::string MessageResource::Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    switch (ch) {
      // The backslash itself must be escaped, or a text holding a backslash followed by "t" would
      // come back from Unescape as a tab.
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      default: out += ch;
    }
  }
  return out;
}

std::optional<std::string> MessageResource::Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t pos = 0; pos < field.size(); ++pos) {
    if (field[pos] != '\\') {
      out += field[pos];
      continue;
    }
    // Steps onto the character after the backslash, so an escape is consumed as a pair: two
    // backslashes and a "t" give one backslash and a "t", not a tab. A backslash at the end of the
    // field has no partner and is refused.
    if (++pos == field.size()) return std::nullopt;
    switch (field[pos]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

}  // namespace davuz::outside
