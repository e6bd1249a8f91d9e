// A transaction of the hosted application server: the resources enlisted in it (a database
// session per data source) commit or roll back together when the root object's call ends.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace davuz::platform {

/// Something that takes part in a transaction's outcome: the database layer enlists one
/// physical session per connection string.
class TransactionResource {
 public:
  virtual ~TransactionResource() = default;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
};

/// One transaction. Resources are found by key (the connection string) so that every logical
/// connection of the transaction reuses the same physical session.
class Transaction {
 public:
  Transaction() = default;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  /// An unfinished transaction rolls its resources back.
  ~Transaction();

  /// The resource enlisted under `key`, or nullptr.
  std::shared_ptr<TransactionResource> Find(const std::string& key) const;
  /// Enlists `resource` under `key`; a resource already under `key` is replaced.
  void Enlist(const std::string& key, std::shared_ptr<TransactionResource> resource);

  /// Marks the transaction so that it can only roll back (a participant voted abort).
  void Doom() { doomed_ = true; }
  bool IsDoomed() const { return doomed_; }
  bool IsFinished() const { return finished_; }

  /// Commits every resource in enlistment order; a failure rolls back the rest and raises.
  void Commit();
  /// Rolls back every resource; never raises.
  void Rollback() noexcept;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::shared_ptr<TransactionResource>>> resources_;
  bool doomed_ = false;
  bool finished_ = false;
};

}  // namespace davuz::platform
