// The ledger's record of idempotent writes: a retried request with the same Idempotency-Key
// gets the stored answer instead of running again. The table is the service's own.
#pragma once

#include <optional>
#include <string>

#include "db/connection.h"

namespace davuz::service {

/// The table's name, created in the ledger when missing.
inline constexpr const char* kIdempotencyTable = "t_rp_IdempotencyKey";

/// One stored answer.
struct StoredAnswer {
  std::string request_hash;  ///< SHA-256 of the method and the request body
  int status = 0;
  std::string answer;  ///< the response body as sent
};

/// Keys are kept per user and as their SHA-256, so the letter case of a key counts and one
/// caller's key never meets another's.
class IdempotencyStore {
 public:
  explicit IdempotencyStore(std::string connect_string) : connect_string_(std::move(connect_string)) {}

  /// Creates the table when the ledger does not have it.
  void EnsureTable() const;
  /// The answer stored under the key, read outside any transaction.
  std::optional<StoredAnswer> Find(int user_id, const std::string& key) const;
  /// Inside the call's transaction, on `connection`: records the key before the method runs,
  /// which takes the ledger's write lock, so a second request with the same key waits and then
  /// finds it. Raises the database's error when the key is there already.
  void Claim(db::Connection& connection, int user_id, const std::string& key, const std::string& method,
             const std::string& request_hash) const;
  /// Inside the same transaction: stores the answer with the key.
  void Answer(db::Connection& connection, int user_id, const std::string& key, int status,
              const std::string& answer) const;

 private:
  std::string connect_string_;
};

}  // namespace davuz::service
