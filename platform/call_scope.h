// The frame the application server puts around every public method call of a component:
// votes reset at the start, and at the end of the root object's call the commit or rollback.
#pragma once

#include <memory>

#include "platform/component.h"
#include "platform/object_context.h"

namespace davuz::platform {

/// Put first in every public method: `CallScope scope(*this);`.
///
/// At the start of the object's outermost call the vote is reset (and a root object whose
/// previous transaction has ended gets a fresh one). When the outermost call ends:
/// - on the root object (the one that started the transaction): an exception propagating
///   rolls back; else the transaction commits when the last vote is SetComplete and no
///   participant doomed it, and rolls back otherwise (no vote is no consent);
/// - on a participant: a last vote of SetAbort dooms the transaction;
/// - without a transaction nothing happens.
/// Nested calls on the same object end nothing.
///
/// The destructor may throw: a failing commit raises from the end of the root's call, but
/// only when no exception is already propagating (then the transaction rolls back quietly).
class CallScope {
 public:
  explicit CallScope(const Component& object) : CallScope(object.GetObjectContext()) {}
  explicit CallScope(std::shared_ptr<ObjectContext> context);
  ~CallScope() noexcept(false);
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  std::shared_ptr<ObjectContext> context_;
  int uncaught_at_entry_;
};

}  // namespace davuz::platform
