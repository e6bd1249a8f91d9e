// The parsed connection property string of one call: database connection, calling user,
// message language and facts about the accounting set, as key=value entries separated by ";".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace davuz::foundation {

/// Error of the property collection when a key is added twice (the collection's own number).
inline constexpr int32_t kErrDuplicateKey = 457;

/// The connection property string `sdsn` split into its entries. Keys match without regard to
/// letter case and occur once; values keep their case. A value holding ";" or "=" is braced:
/// ConnectString={Provider=SQLite;Data Source=/data/set1.db}.
class CParse {
 public:
  /// Stores `sToParse` as PropsString and parses it into a new collection. Returns true when the
  /// text is exhausted; a key written twice raises error 457 (the collection's duplicate key).
  bool ParseString(std::string_view sToParse);

  /// The value under `sPropName`; an absent key raises error 5 (invalid procedure call).
  std::string GetProperty(std::string_view sPropName) const;
  /// True when `sPropName` is present (for callers that supply their own default).
  bool HasProperty(std::string_view sPropName) const;

  /// The text given to the last ParseString, character for character.
  const std::string& PropsString() const { return props_string_; }
  /// "ConnectString": the connection string of the accounting database.
  std::string ConStr() const { return GetProperty("ConnectString"); }
  /// "UserName".
  std::string UserName() const { return GetProperty("UserName"); }
  /// "UserID" as a 16-bit integer; text that is no number raises 0x80020005, out of range
  /// 0x8002000A (the platform's conversion errors).
  int16_t UserID() const;
  /// "DBMS Name", as the database driver reports it.
  std::string ConDBMSName() const { return GetProperty("DBMS Name"); }
  /// "DBMS Version".
  std::string ConDBMSVersion() const { return GetProperty("DBMS Version"); }
  /// "LANGUAGE", or "chs" when it cannot be read.
  std::string LanguageID() const;
  /// True when "AcctType" upper-cased is "GY" (industrial set); absent raises as GetProperty.
  bool IsIndustry() const;

  /// The entries in the order parsed (for diagnostics and tests).
  const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

 private:
  static std::string_view SplitFirst(std::string_view& text, char delimiter);
  static std::string_view ReadKey(std::string_view& text);
  static std::string_view ReadValue(std::string_view& text);
  const std::string* Find(std::string_view key) const;

  std::string props_string_;
  std::vector<std::pair<std::string, std::string>> entries_;
};

using CParsePtr = std::shared_ptr<CParse>;

}  // namespace davuz::foundation
