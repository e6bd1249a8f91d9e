// The error of a caller who asked for something the hosts cannot do: an unknown class or method,
// a missing or misshapen argument, JSON that does not parse, a ledger file that is not there.
#pragma once

#include <stdexcept>
#include <string>

namespace davuz::host {

/// A request the host refuses before any component runs; the command line exits with 2, the
/// HTTP service answers 400. The message is one line naming what was wrong.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

/// The exit code of the command line for a usage error.
inline constexpr int kExitUsage = 2;
/// The exit code of the command line for an error raised by the component.
inline constexpr int kExitComError = 1;

}  // namespace davuz::host
