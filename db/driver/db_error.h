// A failure reported by a database driver: the native error code and SQLSTATE of the engine,
// with the statement as the component issued it and as the driver translated it.
#pragma once

#include <stdexcept>
#include <string>

namespace davuz::db {

/// An error of the database engine. The access layer turns it into an entry of the
/// connection's Errors list and a ComError for the caller.
class DbError : public std::runtime_error {
 public:
  DbError(std::string message, int native_error = 0, std::string sql_state = "HY000")
      : std::runtime_error(message), message_(std::move(message)), native_error_(native_error),
        sql_state_(std::move(sql_state)) {}

  const std::string& message() const { return message_; }
  int native_error() const { return native_error_; }
  const std::string& sql_state() const { return sql_state_; }
  const std::string& issued() const { return issued_; }
  const std::string& translated() const { return translated_; }

  /// Context added on the way up: the statement as issued and as translated.
  DbError& AddContext(std::string issued, std::string translated) {
    if (issued_.empty()) issued_ = std::move(issued);
    if (translated_.empty()) translated_ = std::move(translated);
    return *this;
  }

 private:
  std::string message_;
  int native_error_;
  std::string sql_state_;
  std::string issued_;
  std::string translated_;
};

}  // namespace davuz::db
