// Fuzz target: the JSON arguments of every public method through the entry point of
// `davuz call` (call by name), on a fresh copy of the demo ledger. The input's first line names
// the method ("NewBillCheck.SaveCheckinfo"); a line that names none picks one of the table by
// its bytes. The rest is the JSON. Usage errors and the component's errors are answers.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "apps/davuz/commands.h"
#include "foundation/vocabulary.h"
#include "fuzz/fuzz_ledger.h"
#include "host/call_by_name.h"
#include "host/method_table.h"
#include "host/registration.h"
#include "host/usage_error.h"

namespace {

std::string MethodOf(const std::string& line) {
  try {
    const davuz::host::MethodEntry& method = davuz::host::ResolveMethod(line);
    return method.class_name + "." + method.method_name;
  } catch (const davuz::host::UsageError&) {
  }
  size_t pick = 0;
  for (unsigned char c : line) pick = pick * 31 + c;
  const auto& table = davuz::host::MethodTable();
  const davuz::host::MethodEntry& method = table[pick % table.size()];
  return method.class_name + "." + method.method_name;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  davuz::host::RegisterHostComponents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace davuz;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t end = input.find('\n');
  cli::CallCommand command;
  command.db = fuzz::FuzzLedger::Instance().Fresh();
  command.target = MethodOf(input.substr(0, end));
  command.args = "-";
  command.language = "en";
  std::istringstream in(end == std::string::npos ? "" : input.substr(end + 1));
  std::ostringstream out, err;
  try {
    cli::RunCallCommand(command, in, out, err);
  } catch (const host::UsageError&) {
  } catch (const ComError&) {
  } catch (const std::exception&) {
    // What else escapes is reported as the command line's main reports it: one line, exit 1.
  }
  return 0;
}
