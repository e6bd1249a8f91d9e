// Fuzz target: the connection property string parser (CParse) and every reader of its
// entries. Errors it raises for text it refuses are answers; a crash or a hang is a failure.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/cparse.h"
#include "foundation/vocabulary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using davuz::ComError;
  const std::string text(reinterpret_cast<const char*>(data), size);
  davuz::foundation::CParse parse;
  try {
    parse.ParseString(text);
  } catch (const ComError&) {
    return 0;
  }
  const std::function<void()> readers[] = {
      [&] { parse.ConStr(); },      [&] { parse.UserName(); },       [&] { parse.UserID(); },
      [&] { parse.ConDBMSName(); }, [&] { parse.ConDBMSVersion(); }, [&] { parse.LanguageID(); },
      [&] { parse.IsIndustry(); },
  };
  for (const auto& read : readers) {
    try {
      read();
    } catch (const ComError&) {
    }
  }
  // Every entry parsed is found again under its key, whatever the letter case.
  for (const auto& [key, value] : parse.Entries()) {
    if (!parse.HasProperty(key)) __builtin_trap();
  }
  return 0;
}
