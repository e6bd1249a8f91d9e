// The end of a component call decides the transaction: the root commits on a complete vote
// of an undoomed transaction, participants doom it by voting abort, errors roll back.
#include "platform/call_scope.h"

#include <exception>

namespace davuz::platform {

CallScope::CallScope(std::shared_ptr<ObjectContext> context)
    : context_(std::move(context)), uncaught_at_entry_(std::uncaught_exceptions()) {
  if (context_->call_depth_++ > 0) return;
  context_->vote_ = Vote::None;
  // A root object is activated anew for each call: the last call's transaction has ended.
  if (context_->is_root_ && context_->transaction_->IsFinished())
    context_->transaction_ = std::make_shared<Transaction>();
}

CallScope::~CallScope() noexcept(false) {
  if (--context_->call_depth_ > 0) return;
  const std::shared_ptr<Transaction>& transaction = context_->transaction_;
  if (!transaction) return;
  if (!context_->is_root_) {
    if (context_->vote_ == Vote::Abort) transaction->Doom();
    return;
  }
  bool propagating = std::uncaught_exceptions() > uncaught_at_entry_;
  if (propagating || context_->vote_ != Vote::Complete || transaction->IsDoomed()) {
    transaction->Rollback();
    return;
  }
  transaction->Commit();
}

}  // namespace davuz::platform
