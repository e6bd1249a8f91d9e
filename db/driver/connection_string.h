// The ADO connection string: `Key=Value;Key=Value` pairs naming the provider and the data
// source, parsed once so that drivers read their settings by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace davuz::db {

/// A parsed connection string. Keys match without regard to letter case and keep the case
/// they were written in; when a key occurs twice the last value wins. A value may be quoted
/// with `"` or `'` (the quote doubled inside) or enclosed in `{...}` (`}}` inside), so that it
/// may hold `;` and `=`; plain values have their surrounding blanks removed.
class ConnectionString {
 public:
  ConnectionString() = default;
  /// Parses `text`; a malformed string (a pair without `=`, an unclosed quote) raises
  /// ComError 0x80004005.
  static ConnectionString Parse(std::string_view text);

  /// The text as given to Parse.
  const std::string& Text() const { return text_; }
  /// The value under `key`, or nullopt.
  std::optional<std::string> Get(std::string_view key) const;
  /// The value under `key`, or `default_value`.
  std::string GetOr(std::string_view key, std::string_view default_value) const;
  bool Has(std::string_view key) const { return Get(key).has_value(); }
  /// The pairs in the order first written.
  const std::vector<std::pair<std::string, std::string>>& Pairs() const { return pairs_; }

  /// "Provider" (for example "SQLite").
  std::string Provider() const { return GetOr("Provider", ""); }
  /// "Data Source" (a file path, or ":memory:").
  std::string DataSource() const { return GetOr("Data Source", ""); }
  /// True when "Mode" asks for the database to be created ("Mode=Create").
  bool WantsCreate() const;

  /// The pairs written out again with the value of every password key ("Password", "Pwd")
  /// replaced by "****": the form to keep or show where the credentials have no business.
  /// Values that need it are braced, so the text parses back to the same other settings.
  std::string WithoutSecrets() const;

 private:
  std::string text_;
  std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace davuz::db
