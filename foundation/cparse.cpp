// The connection property parser: splits `sdsn` into key=value entries, braced values kept
// whole, and answers the questions the frame asks of it (connection string, user, language).
#include "foundation/cparse.h"

#include "foundation/com_error.h"
#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/variant.h"

namespace davuz::foundation {
namespace {

constexpr const char* kSource = "davuzEvoro";

/// Spaces removed from both ends (the blanks of the property format).
std::string_view TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

// Returns the text before the first `delimiter` and leaves the rest (after it) in `text`;
// without a delimiter the whole text is returned and `text` becomes empty. The parts are views
// of the property string: only the entries kept are copied.
std::string_view CParse::SplitFirst(std::string_view& text, char delimiter) {
  const size_t pos = text.find(delimiter);
  if (pos == std::string_view::npos) {
    const std::string_view whole = text;
    text = {};
    return whole;
  }
  const std::string_view first = text.substr(0, pos);
  text.remove_prefix(pos + 1);
  return first;
}

std::string_view CParse::ReadKey(std::string_view& text) { return TrimSpaces(SplitFirst(text, '=')); }

// A plain value runs to the next ";". A braced value runs to the first "}", and whatever
// stands between that "}" and the next ";" is skipped.
std::string_view CParse::ReadValue(std::string_view& text) {
  text = TrimSpaces(text);
  std::string_view value;
  if (text.empty() || text.front() != '{') {
    value = SplitFirst(text, ';');
  } else {
    text.remove_prefix(1);
    value = SplitFirst(text, '}');
    SplitFirst(text, ';');
  }
  return TrimSpaces(value);
}

bool CParse::ParseString(std::string_view sToParse) {
  props_string_ = std::string(sToParse);
  entries_.clear();
  std::string_view work = props_string_;
  for (;;) {
    const std::string_view key = ReadKey(work);
    const std::string_view value = ReadValue(work);
    if (key.empty()) return true;
    if (Find(key) != nullptr) {
      throw ComError(kErrDuplicateKey, kSource, "This key is already associated with an element of this collection");
    }
    entries_.emplace_back(std::string(key), std::string(value));
  }
}

const std::string* CParse::Find(std::string_view key) const {
  for (const auto& [name, value] : entries_) {
    if (EqualsNoCase(name, key)) return &value;
  }
  return nullptr;
}

std::string CParse::GetProperty(std::string_view sPropName) const {
  const std::string* value = Find(sPropName);
  if (value == nullptr) throw ComError(err::kInvalidCall, kSource, "Invalid procedure call or argument");
  return *value;
}

bool CParse::HasProperty(std::string_view sPropName) const { return Find(sPropName) != nullptr; }

int16_t CParse::UserID() const { return Variant(GetProperty("UserID")).ToInteger(); }

std::string CParse::LanguageID() const {
  const std::string* value = Find("LANGUAGE");
  return value == nullptr ? std::string("chs") : *value;
}

bool CParse::IsIndustry() const { return ToUpperAscii(GetProperty("AcctType")) == "GY"; }

}  // namespace davuz::foundation
