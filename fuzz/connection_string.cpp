// Fuzz target: the ADO connection string parser. Text it refuses raises ComError; text it
// takes must come back from the form without secrets with the same settings (passwords
// masked), or the masking has changed what the string says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/driver/connection_string.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using davuz::db::ConnectionString;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ConnectionString parsed;
  try {
    parsed = ConnectionString::Parse(text);
  } catch (const davuz::ComError&) {
    return 0;
  }
  parsed.Provider();
  parsed.DataSource();
  parsed.WantsCreate();
  ConnectionString again;
  try {
    again = ConnectionString::Parse(parsed.WithoutSecrets());
  } catch (const davuz::ComError&) {
    __builtin_trap();  // the form without secrets does not parse
  }
  for (const auto& [key, value] : parsed.Pairs()) {
    const bool secret = davuz::foundation::EqualsNoCase(key, "Password") || davuz::foundation::EqualsNoCase(key, "Pwd");
    const auto back = again.Get(key);
    if (!back || (!secret && *back != *parsed.Get(key))) __builtin_trap();
  }
  return 0;
}
