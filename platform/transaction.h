// A transaction of the hosted application server: the resources enlisted in it (a database
// session per data source) commit or roll back together when the root object's call ends.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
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
  std::shared_ptr<TransactionResource> Find(std::string_view key) const;
  /// The resource enlisted under `key` when it is a `Resource`, or nullptr. One enlisted as a
  /// `Resource` is handed back as it is; of any other the type is asked.
  template <class Resource>
  std::shared_ptr<Resource> FindAs(std::string_view key) const {
    const std::type_info* kind = nullptr;
    std::shared_ptr<TransactionResource> found = FindEnlisted(key, kind);
    if (found && kind != nullptr && *kind == typeid(Resource)) return std::static_pointer_cast<Resource>(found);
    return std::dynamic_pointer_cast<Resource>(found);
  }
  /// Enlists `resource` under `key`, remembering it as a `Resource`; a resource already under
  /// `key` is replaced.
  template <class Resource>
  void Enlist(std::string_view key, std::shared_ptr<Resource> resource) {
    static_assert(std::is_base_of_v<TransactionResource, Resource>);
    EnlistAs(key, std::move(resource), typeid(Resource));
  }

  /// Marks the transaction so that it can only roll back (a participant voted abort).
  void Doom() { doomed_ = true; }
  bool IsDoomed() const { return doomed_; }
  bool IsFinished() const { return finished_; }

  /// Commits every resource in enlistment order; a failure rolls back the rest and raises.
  void Commit();
  /// Rolls back every resource; never raises.
  void Rollback() noexcept;

 private:
  struct Enlisted {
    std::string key;
    std::shared_ptr<TransactionResource> resource;
    const std::type_info* kind;  ///< the type it was enlisted as
  };

  std::shared_ptr<TransactionResource> FindEnlisted(std::string_view key, const std::type_info*& kind) const;
  void EnlistAs(std::string_view key, std::shared_ptr<TransactionResource> resource, const std::type_info& kind);

  mutable std::mutex mutex_;
  std::vector<Enlisted> resources_;
  bool doomed_ = false;
  bool finished_ = false;
};

}  // namespace davuz::platform
