// The context the application server gives every component object: its transaction, its
// vote on that transaction, and creation of further objects inside the same context.
#pragma once

#include <memory>
#include <string_view>

#include "foundation/object.h"
#include "platform/transaction.h"

namespace davuz::platform {

/// The declared transaction attribute of a component class.
enum class TransactionAttribute {
  NotSupported,  ///< never runs in a transaction
  Supported,     ///< joins its creator's transaction when there is one
  Required,      ///< joins its creator's transaction, or starts one when there is none
  RequiresNew,   ///< always starts a transaction of its own
};

/// The last vote an object cast in the current call.
enum class Vote { None, Complete, Abort };

class CallScope;
class Component;

/// One object's context. Created by the ComponentRegistry; a component reaches it through
/// Component::GetObjectContext().
class ObjectContext {
 public:
  /// A context without a transaction (objects built without the registry).
  ObjectContext() = default;
  /// `is_root`: this object started `transaction` and decides its outcome.
  ObjectContext(TransactionAttribute attribute, std::shared_ptr<Transaction> transaction, bool is_root);

  /// The object's work is correct and finished: the transaction may commit.
  void SetComplete() { vote_ = Vote::Complete; }
  /// The object's work is not correct: the transaction must roll back (a later SetComplete in
  /// the same call replaces this vote).
  void SetAbort() { vote_ = Vote::Abort; }
  Vote vote() const { return vote_; }
  bool IsVotedComplete() const { return vote_ == Vote::Complete; }
  bool IsVotedAbort() const { return vote_ == Vote::Abort; }

  /// The transaction the object runs in, or nullptr.
  std::shared_ptr<Transaction> transaction() const { return transaction_; }
  bool IsInTransaction() const { return transaction_ != nullptr; }
  /// True when this object started its transaction (its calls end it).
  bool IsTransactionRoot() const { return is_root_; }
  TransactionAttribute attribute() const { return attribute_; }

  /// Creates the component `prog_id` inside this context: it joins this transaction when its
  /// attribute is Supported or Required, gets none when NotSupported and a new one when
  /// RequiresNew. Unknown ProgIDs raise 0x800401F3.
  foundation::ObjectPtr CreateInstance(std::string_view prog_id) const;
  /// As CreateInstance, as the interface T; an object of another type raises 0x80004002.
  template <class T>
  std::shared_ptr<T> CreateInstanceAs(std::string_view prog_id) const;

 private:
  friend class CallScope;

  TransactionAttribute attribute_ = TransactionAttribute::NotSupported;
  std::shared_ptr<Transaction> transaction_;
  bool is_root_ = false;
  Vote vote_ = Vote::None;
  int call_depth_ = 0;  ///< nesting of CallScopes on the object
};

}  // namespace davuz::platform

// The registry defines CreateInstanceAs; it needs ObjectContext declared first.
#include "platform/component_registry.h"
