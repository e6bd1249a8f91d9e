// The transaction of the hosted application server: resources enlisted by key commit in
// enlistment order when the root object's call ends well, and roll back otherwise.
#include "platform/transaction.h"

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"

namespace davuz::platform {

Transaction::~Transaction() {
  if (!finished_) Rollback();
}

std::shared_ptr<TransactionResource> Transaction::Find(std::string_view key) const {
  const std::type_info* kind = nullptr;
  return FindEnlisted(key, kind);
}

std::shared_ptr<TransactionResource> Transaction::FindEnlisted(std::string_view key, const std::type_info*& kind) const {
  std::lock_guard lock(mutex_);
  for (const Enlisted& enlisted : resources_) {
    if (enlisted.key == key) {
      kind = enlisted.kind;
      return enlisted.resource;
    }
  }
  kind = nullptr;
  return nullptr;
}

void Transaction::EnlistAs(std::string_view key, std::shared_ptr<TransactionResource> resource,
                           const std::type_info& kind) {
  std::lock_guard lock(mutex_);
  // Work enlisted after the outcome would commit or roll back with nothing: refuse it.
  if (finished_)
    throw ComError(foundation::err::kTransactionAborted, "Transaction", "The transaction has already ended.");
  for (Enlisted& enlisted : resources_) {
    if (enlisted.key == key) {
      enlisted.resource = std::move(resource);
      enlisted.kind = &kind;
      return;
    }
  }
  resources_.push_back(Enlisted{std::string(key), std::move(resource), &kind});
}

void Transaction::Commit() {
  std::vector<Enlisted> resources;
  {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    if (doomed_) {
      resources = resources_;
    } else {
      resources.swap(resources_);
      finished_ = true;
    }
  }
  if (doomed_) {
    Rollback();
    throw ComError(foundation::err::kTransactionAborted, "Transaction",
                   "The root transaction wanted to commit, but transaction aborted.");
  }
  for (size_t k = 0; k < resources.size(); ++k) {
    try {
      resources[k].resource->Commit();
    } catch (...) {
      // What committed stays committed; the failing resource and the rest roll back.
      for (size_t rest = k; rest < resources.size(); ++rest) {
        try {
          resources[rest].resource->Rollback();
        } catch (...) {
        }
      }
      throw;
    }
  }
}

void Transaction::Rollback() noexcept {
  std::vector<Enlisted> resources;
  {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    finished_ = true;
    resources.swap(resources_);
  }
  for (Enlisted& enlisted : resources) {
    try {
      enlisted.resource->Rollback();
    } catch (...) {
      // A rollback that fails leaves nothing more to undo; the outcome is already abort.
    }
  }
}

}  // namespace davuz::platform
