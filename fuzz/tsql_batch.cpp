// Fuzz target: one T-SQL batch through the entry point of `davuz sql`, on a fresh copy of the
// demo ledger, printed as tables and as JSON. Errors the database or the command line raises
// are answers; a crash, a leak, undefined behaviour or a hang is a failure.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "apps/davuz/commands.h"
#include "foundation/vocabulary.h"
#include "fuzz/fuzz_ledger.h"
#include "host/usage_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace davuz;
  const std::string path = fuzz::FuzzLedger::Instance().Fresh();
  for (const bool json : {false, true}) {
    cli::SqlCommand command;
    command.db = path;
    command.sql = "-";
    command.json = json;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out, err;
    try {
      cli::RunSql(command, in, out, err);
    } catch (const host::UsageError&) {
    } catch (const ComError&) {
    } catch (const std::exception&) {
      // What else escapes is reported as the command line's main reports it: one line, exit 1.
    }
  }
  return 0;
}
