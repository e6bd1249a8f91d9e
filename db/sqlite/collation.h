// The ledger's text collation on the embedded engine: SQL Server's named collations (by default
// Chinese_PRC_CI_AS, pinyin order) built on an ICU collator, one per SQLite handle.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace davuz::db::sqlite {

/// The collation a ledger has unless its file records another.
inline constexpr std::string_view kDefaultCollation = "Chinese_PRC_CI_AS";

/// The names the embedded engine honours, the default first.
std::vector<std::string_view> SupportedCollations();

/// Compares texts as the named SQL Server collation does: trailing blanks ignored, case, width
/// and kana ignored, accents not (the ICU collator at secondary strength), Latin before Han and
/// Han in pinyin (or stroke) order. Byte-equal texts and texts of printable ASCII compare
/// without ICU, with the results ICU gives. Not to be shared between threads: each handle has
/// its own.
class TextCollation {
 public:
  /// Raises DbError 448 naming `name` when the engine does not support it or ICU cannot open
  /// its collator.
  explicit TextCollation(std::string_view name = kDefaultCollation);
  ~TextCollation();
  TextCollation(const TextCollation&) = delete;
  TextCollation& operator=(const TextCollation&) = delete;

  /// <0, 0, >0 for UTF-8 texts `a` and `b`.
  int Compare(std::string_view a, std::string_view b) const;
  /// The same through ICU alone, without the fast paths (for tests of those).
  int CompareWithoutFastPaths(std::string_view a, std::string_view b) const;

  /// The SQL Server name, e.g. "Chinese_PRC_CI_AS".
  const std::string& name() const { return name_; }
  /// ICU's version of the collator's order ("153.120.42"): indexes built in another version's
  /// order must be rebuilt.
  const std::string& version() const { return version_; }

 private:
  struct Icu;
  std::string name_;
  std::string version_;
  std::unique_ptr<Icu> icu_;
  /// Rank of each ASCII byte in the collator's order (case pairs share one); 0 where ICU must
  /// decide (controls it ignores, non-ASCII). All 0 when the collator's ASCII order is not a
  /// plain rank order.
  unsigned char ascii_rank_[128] = {};
};

}  // namespace davuz::db::sqlite
