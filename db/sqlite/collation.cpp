// The ledger's text collation over ICU: the SQL Server names the engine honours, the collator
// each one opens, and the comparison with its byte-equal and ASCII fast paths.
#include "db/sqlite/collation.h"

#include <unicode/ucol.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "db/driver/db_error.h"
#include "foundation/text.h"

namespace davuz::db::sqlite {
namespace {

// A SQL Server collation and the ICU collator that gives its order. All of them are _CI_AS:
// ICU's secondary strength tells base letters and accents apart, not case, width (ＡＢＣ = ABC,
// ｱ = ア) or kana (あ = ア), which is what SQL Server does without _WS and _KS.
struct KnownCollation {
  std::string_view name;
  const char* locale;
};

constexpr std::array kKnown = {
    KnownCollation{kDefaultCollation, "zh"},                 // Han in pinyin order
    KnownCollation{"Chinese_PRC_Stroke_CI_AS", "zh@collation=stroke"},
    KnownCollation{"Latin1_General_CI_AS", "root"},           // Han in radical-stroke order
};

const KnownCollation* FindKnown(std::string_view name) {
  for (const KnownCollation& known : kKnown) {
    if (known.name.size() == name.size() &&
        std::equal(name.begin(), name.end(), known.name.begin(),
                   [](char x, char y) { return (x | 0x20) == (y | 0x20); })) {
      return &known;
    }
  }
  return nullptr;
}

std::string SupportedList() {
  std::string out;
  for (const KnownCollation& known : kKnown) {
    if (!out.empty()) out += ", ";
    out += known.name;
  }
  return out;
}

}  // namespace

struct TextCollation::Icu {
  struct Closer {
    void operator()(UCollator* collator) const { ucol_close(collator); }
  };
  std::unique_ptr<UCollator, Closer> collator;

  int Compare(std::string_view a, std::string_view b) const {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = ucol_strcollUTF8(collator.get(), a.data(), static_cast<int32_t>(a.size()),
                                                     b.data(), static_cast<int32_t>(b.size()), &status);
    if (U_FAILURE(status)) return a.compare(b);  // only for arguments ICU refuses (texts over 2 GiB)
    return static_cast<int>(result);
  }
};

std::vector<std::string_view> SupportedCollations() {
  std::vector<std::string_view> names;
  for (const KnownCollation& known : kKnown) names.push_back(known.name);
  return names;
}

TextCollation::TextCollation(std::string_view name) : icu_(std::make_unique<Icu>()) {
  const KnownCollation* known = FindKnown(name);
  if (known == nullptr) {
    throw DbError("The ledger's text collation '" + std::string(name) +
                      "' is not supported by the embedded engine (it supports " + SupportedList() + ")",
                  448, "08001");
  }
  name_ = std::string(known->name);
  UErrorCode status = U_ZERO_ERROR;
  icu_->collator.reset(ucol_open(known->locale, &status));
  if (U_SUCCESS(status)) ucol_setStrength(icu_->collator.get(), UCOL_SECONDARY);
  // The zh tailoring puts Han before Latin; SQL Server keeps digits, Latin, Greek, Cyrillic and
  // then Han, which is ICU's order without reordering.
  const int32_t no_reordering[] = {UCOL_REORDER_CODE_NONE};
  if (U_SUCCESS(status)) ucol_setReorderCodes(icu_->collator.get(), no_reordering, 1, &status);
  if (U_FAILURE(status)) {
    throw DbError("The ledger's text collation '" + name_ + "' cannot be opened: ICU has no collator for '" +
                      known->locale + "' (" + u_errorName(status) + ")",
                  448, "08001");
  }
  UVersionInfo version;
  ucol_getVersion(icu_->collator.get(), version);
  char text[U_MAX_VERSION_STRING_LENGTH];
  u_versionToString(version, text);
  version_ = text;

  // The ASCII fast path: every printable character and the blanks \t..\r have one weight of
  // their own in ICU's order, letters of either case the same one at secondary strength, so
  // texts of them compare as their sequences of ranks. The ranks come from the collator itself;
  // a character that ICU ignores, or that ties with another than its other case, gets none and
  // leaves its texts to ICU.
  std::vector<char> chars;
  for (int c = '\t'; c <= '\r'; ++c) chars.push_back(static_cast<char>(c));
  for (int c = ' '; c <= '~'; ++c) chars.push_back(static_cast<char>(c));
  auto one = [](const char& c) { return std::string_view(&c, 1); };
  std::stable_sort(chars.begin(), chars.end(),
                   [&](const char& x, const char& y) { return icu_->Compare(one(x), one(y)) < 0; });
  unsigned char rank = 0;
  for (size_t k = 0; k < chars.size();) {
    size_t end = k + 1;
    while (end < chars.size() && icu_->Compare(one(chars[k]), one(chars[end])) == 0) ++end;
    const bool ignorable = icu_->Compare(one(chars[k]), std::string_view()) == 0;
    const bool case_pair = end - k == 2 && (chars[k] | 0x20) == (chars[k + 1] | 0x20) &&
                           (chars[k] | 0x20) >= 'a' && (chars[k] | 0x20) <= 'z';
    ++rank;
    if (!ignorable && (end - k == 1 || case_pair)) {
      for (size_t m = k; m < end; ++m) ascii_rank_[static_cast<unsigned char>(chars[m])] = rank;
    }
    k = end;
  }
}

TextCollation::~TextCollation() = default;

int TextCollation::Compare(std::string_view a, std::string_view b) const {
  // SQL Server compares texts as if the shorter were padded with blanks.
  a = foundation::TrimTrailingSpaces(a);
  b = foundation::TrimTrailingSpaces(b);
  if (a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0) return 0;
  // Ranks decide while both texts are ranked ASCII; the first byte outside goes to ICU with
  // the whole texts (a byte that follows may combine with the ones before).
  const size_t common = std::min(a.size(), b.size());
  for (size_t pos = 0; pos < common; ++pos) {
    const auto x = static_cast<unsigned char>(a[pos]);
    const auto y = static_cast<unsigned char>(b[pos]);
    if ((x | y) >= 0x80) return icu_->Compare(a, b);
    const unsigned char rx = ascii_rank_[x];
    const unsigned char ry = ascii_rank_[y];
    if (rx == 0 || ry == 0) return icu_->Compare(a, b);
    if (rx != ry) return rx < ry ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // One is the other's start: the longer is greater when it goes on with a weighted character.
  const auto next = static_cast<unsigned char>(a.size() > b.size() ? a[common] : b[common]);
  if (next >= 0x80 || ascii_rank_[next] == 0) return icu_->Compare(a, b);
  return a.size() > b.size() ? 1 : -1;
}

int TextCollation::CompareWithoutFastPaths(std::string_view a, std::string_view b) const {
  return icu_->Compare(foundation::TrimTrailingSpaces(a), foundation::TrimTrailingSpaces(b));
}

}  // namespace davuz::db::sqlite
