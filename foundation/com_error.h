// The one error type that crosses every public method: a 32-bit number, the source that
// raised it and a description, as the ledger's clients receive them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace davuz::foundation {

/// An error raised by the component or passed through from the database or a peer component.
class ComError : public std::runtime_error {
 public:
  /// Raising number 0 is not possible: it becomes 5 (invalid procedure call or argument).
  ComError(int32_t number, std::string source, std::string description);
  /// Convenience for the unsigned hexadecimal form the error tables use (0x800440B2).
  ComError(uint32_t number, std::string source, std::string description)
      : ComError(static_cast<int32_t>(number), std::move(source), std::move(description)) {}

  int32_t number() const { return number_; }
  const std::string& source() const { return source_; }
  const std::string& description() const { return description_; }
  /// "0x800440B2": eight upper-case hex digits for negative numbers, plain decimal otherwise.
  std::string HexNumber() const;
  /// The same error with another source (frames that raise again with their own source).
  ComError WithSource(std::string source) const { return ComError(number_, std::move(source), description_); }

 private:
  int32_t number_;
  std::string source_;
  std::string description_;
};

/// The numbers as the error tables write them, for comparisons with ComError::number().
constexpr int32_t Hr(uint32_t number) { return static_cast<int32_t>(number); }

}  // namespace davuz::foundation
