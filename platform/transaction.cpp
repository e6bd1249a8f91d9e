// The transaction of the hosted application server: resources enlisted by key commit in
// enlistment order when the root object's call ends well, and roll back otherwise.
#include "platform/transaction.h"

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"

namespace davuz::platform {

Transaction::~Transaction() {
  if (!finished_) Rollback();
}

std::shared_ptr<TransactionResource> Transaction::Find(const std::string& key) const {
  std::lock_guard lock(mutex_);
  for (const auto& [resource_key, resource] : resources_)
    if (resource_key == key) return resource;
  return nullptr;
}

void Transaction::Enlist(const std::string& key, std::shared_ptr<TransactionResource> resource) {
  std::lock_guard lock(mutex_);
  // Work enlisted after the outcome would commit or roll back with nothing: refuse it.
  if (finished_)
    throw ComError(foundation::err::kTransactionAborted, "Transaction", "The transaction has already ended.");
  for (auto& [resource_key, existing] : resources_) {
    if (resource_key == key) {
      existing = std::move(resource);
      return;
    }
  }
  resources_.emplace_back(key, std::move(resource));
}

void Transaction::Commit() {
  std::vector<std::pair<std::string, std::shared_ptr<TransactionResource>>> resources;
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
      resources[k].second->Commit();
    } catch (...) {
      // What committed stays committed; the failing resource and the rest roll back.
      for (size_t rest = k; rest < resources.size(); ++rest) {
        try {
          resources[rest].second->Rollback();
        } catch (...) {
        }
      }
      throw;
    }
  }
}

void Transaction::Rollback() noexcept {
  std::vector<std::pair<std::string, std::shared_ptr<TransactionResource>>> resources;
  {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    finished_ = true;
    resources.swap(resources_);
  }
  for (auto& [key, resource] : resources) {
    try {
      resource->Rollback();
    } catch (...) {
      // A rollback that fails leaves nothing more to undo; the outcome is already abort.
    }
  }
}

}  // namespace davuz::platform
