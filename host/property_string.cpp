// Builds the connection property string of a host call in the key=value;... form the
// component's parser reads, bracing the values that need it.
#include "host/property_string.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string_view>

#include "host/usage_error.h"

namespace davuz::host {

namespace {

// key=value, or key={value} when the value holds a separator or begins with a brace. (The
// parser trims blanks at both ends of a value, braced or not, so they cannot be carried.)
std::string Entry(std::string_view key, std::string_view value) {
  if (value.find('}') != std::string_view::npos) {
    throw UsageError("the " + std::string(key) + " value \"" + std::string(value) +
                     "\" holds a '}', which a property string cannot carry");
  }
  // The parser trims blanks before it looks for the brace: " {x" reads as a braced value.
  const size_t first = value.find_first_not_of(" \t");
  const bool needs_braces =
      value.find_first_of(";=") != std::string_view::npos || (first != std::string_view::npos && value[first] == '{');
  std::string entry(key);
  entry += '=';
  if (needs_braces || key == "ConnectString") {
    entry += '{';
    entry += value;
    entry += '}';
  } else {
    entry += value;
  }
  return entry;
}

}  // namespace

std::string SqliteConnectString(const std::string& path) {
  std::error_code error;
  auto absolute = std::filesystem::absolute(path, error);
  const std::string full = error ? path : absolute.lexically_normal().string();
  // A path with a separator, a quote or a brace is quoted, so that it stays one Data Source
  // ("a.db;Mode=Create" must not create anything). Double quotes, not braces: the property
  // string braces the whole connection string and ends it at the first '}'.
  if (full.empty() || (full.find_first_of(";=\"'{}") == std::string::npos && full.front() != ' ' && full.back() != ' ')) {
    return "Provider=SQLite;Data Source=" + full;
  }
  std::string quoted = "\"";
  for (const char c : full) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return "Provider=SQLite;Data Source=" + quoted + "\"";
}

std::string BuildPropertyString(const PropertyStringParts& parts) {
  std::string text = Entry("ConnectString", parts.connect_string);
  const std::array<std::pair<std::string_view, std::string>, 8> entries = {{
      {"UserName", parts.user_name},
      {"UserID", std::to_string(parts.user_id)},
      {"LANGUAGE", parts.language},
      {"DBMS Name", parts.dbms_name},
      {"DBMS Version", parts.dbms_version},
      {"SubID", parts.sub_id},
      {"MachineName", parts.machine_name},
      {"IP", parts.ip},
  }};
  for (const auto& [key, value] : entries) {
    text += ';';
    text += Entry(key, value);
  }
  if (!parts.extra.empty()) {
    if (parts.extra.front() != ';') text += ';';
    text += parts.extra;
  }
  return text;
}

std::string LocalMachineName() {
  std::array<char, 256> name{};
  if (gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return "localhost";
  return std::string(name.data());
}

}  // namespace davuz::host
