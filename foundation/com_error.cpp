// The error type of every public method: keeps number, source and description, and prints
// the number in the hexadecimal form the error tables use.
#include "foundation/com_error.h"

#include <cstdio>

namespace davuz::foundation {

namespace {
// Raising number 0 would report success as a failure's number; the platform gives error 5.
int32_t NonZero(int32_t number) { return number == 0 ? 5 : number; }
}  // namespace

ComError::ComError(int32_t number, std::string source, std::string description)
    : std::runtime_error(description),
      number_(NonZero(number)),
      source_(std::move(source)),
      description_(std::move(description)) {}

std::string ComError::HexNumber() const {
  if (number_ >= 0) return std::to_string(number_);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<uint32_t>(number_));
  return buffer;
}

}  // namespace davuz::foundation
