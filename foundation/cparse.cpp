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
std::string TrimSpaces(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string();
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

bool SameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ToLowerAscii(a) == ToLowerAscii(b);
}

}  // namespace

// Returns the text before the first `delimiter` and leaves the rest (after it) in `text`;
// without a delimiter the whole text is returned and `text` becomes empty.
std::string CParse::SplitFirst(std::string& text, char delimiter) {
  size_t pos = text.find(delimiter);
  if (pos == std::string::npos) {
    std::string whole = std::move(text);
    text.clear();
    return whole;
  }
  std::string first = text.substr(0, pos);
  text.erase(0, pos + 1);
  return first;
}

std::string CParse::ReadKey(std::string& text) { return TrimSpaces(SplitFirst(text, '=')); }

// A plain value runs to the next ";". A braced value runs to the first "}", and whatever
// stands between that "}" and the next ";" is skipped.
std::string CParse::ReadValue(std::string& text) {
  text = TrimSpaces(text);
  std::string value;
  if (text.empty() || text.front() != '{') {
    value = SplitFirst(text, ';');
  } else {
    text.erase(0, 1);
    value = SplitFirst(text, '}');
    SplitFirst(text, ';');
  }
  return TrimSpaces(value);
}

bool CParse::ParseString(std::string_view sToParse) {
  props_string_ = std::string(sToParse);
  entries_.clear();
  std::string work = props_string_;
  for (;;) {
    std::string key = ReadKey(work);
    std::string value = ReadValue(work);
    if (key.empty()) return true;
    if (Find(key) != nullptr) {
      throw ComError(kErrDuplicateKey, kSource, "This key is already associated with an element of this collection");
    }
    entries_.emplace_back(std::move(key), std::move(value));
  }
}

const std::string* CParse::Find(std::string_view key) const {
  for (const auto& [name, value] : entries_) {
    if (SameKey(name, key)) return &value;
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
