// One translation file of the message resource "D5OvAz": the Simplified Chinese message keys of
// the ledger and their texts in one language, as the resource loader looks them up.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace davuz::outside {

/// A resource file that cannot be read or has a malformed line; line() is 0 for the whole file.
class MessageResourceError : public std::runtime_error {
 public:
  MessageResourceError(std::string file, std::size_t line, const std::string& reason);
  const std::string& file() const { return file_; }
  std::size_t line() const { return line_; }

 private:
  std::string file_;
  std::size_t line_;
};

/// The translations of one language: key<TAB>translation lines, '#' comments, escapes \t \n \\.
class MessageResource {
 public:
  /// One line of the file, unescaped, in file order.
  struct Entry {
    std::string key;
    std::string translation;
    std::size_t line = 0;
  };

  /// Base name of the component's message resource.
  static constexpr std::string_view kBaseName = "D5OvAz";

  /// Reads the file at `path`; throws MessageResourceError when it cannot be read or is malformed.
  explicit MessageResource(const std::string& path);

  /// Parses resource text; `origin` names it in error messages.
  static MessageResource FromText(std::string_view text, std::string origin);

  /// The translation of `key`. A key found as written gives its translation as written. Else the
  /// key is looked up without its surrounding blanks, and the translation found (without its own
  /// surrounding blanks) gets the blanks of the asked text back: the loader is handed keys with
  /// their blanks cut off, and " x " and "x" are one message.
  std::optional<std::string> Find(std::string_view key) const;

  /// Every entry in file order.
  const std::vector<Entry>& entries() const { return entries_; }
  /// Where the translations were read from.
  const std::string& origin() const { return origin_; }

  /// The resource directory: the environment variable DAVUZ_RESOURCE_DIR when set and not empty,
  /// else the directory the build installed (the DAVUZ_RESOURCE_DIR macro).
  static std::string DefaultDirectory();
  /// "<directory>/D5OvAz.<language>.tsv", the language in lower case. A language id that is empty,
  /// longer than 16 characters or not made of letters, digits, '-' and '_' cannot name a file:
  /// throws std::invalid_argument (the id comes from the caller's property string).
  static std::string ResourcePath(std::string_view language, std::string_view directory);
  /// The same under DefaultDirectory().
  static std::string ResourcePath(std::string_view language);
  /// True when `language` may name a resource file (see ResourcePath).
  static bool IsValidLanguageId(std::string_view language);

  /// A field as written in a file: backslash, tab and line feed escaped.
  static std::string Escape(std::string_view text);
  /// The inverse of Escape; std::nullopt for a backslash that starts no known escape.
  static std::optional<std::string> Unescape(std::string_view field);

 private:
  MessageResource() = default;
  void Parse(std::string_view text);
  void Index();

  std::string origin_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> by_key_;   // exact key -> entry index
  std::unordered_map<std::string, std::size_t> by_core_;  // key without surrounding blanks
};

}  // namespace davuz::outside
