// Localized messages: every user-facing message is written in Simplified Chinese, and that text
// is the key under which the resource loader "Z5OZIRADUZI.Loader" finds the caller's language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/vocabulary.h"

namespace davuz::frame {

/// Language of the message keys themselves; a message in it is never looked up.
inline constexpr const char* kKeyLanguage = "chs";
/// Resource base name of the component's messages.
inline constexpr const char* kMessageResourceName = "D5OvAz";

/// The message `text` in the language `language_id` ("chs", "cht", "en"). For "chs" the text
/// itself; otherwise the translation of the text without its surrounding blanks, with those
/// blanks put back. Falls back to the key text when no loader can be made. Never raises.
std::string LoadLangString(std::string_view text, std::string_view language_id);

/// LoadLangString, then %1, %2, ... of the result filled with `values` in order.
std::string FormatLangString(std::string_view text, std::string_view language_id,
                             const std::vector<Variant>& values);

/// Counts the blanks at the left end (`from_left`) or the right end of `text`, removes them
/// and returns the count. A text of blanks only counts all of them.
int32_t CutBlanks(std::string& text, bool from_left);

/// Releases this thread's last resource loader, calling its Unload (errors ignored). Called
/// when a data source of the thread goes away.
void ReleaseThreadLoader() noexcept;

}  // namespace davuz::frame
