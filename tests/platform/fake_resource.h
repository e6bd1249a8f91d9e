// A transaction resource for the platform tests that records what the transaction asked of
// it, standing in for a database session (the outcome rules do not depend on a database).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/vocabulary.h"
#include "platform/transaction.h"

namespace davuz::platform::testing {

/// Appends "<name>.commit" / "<name>.rollback" to a shared log; can be told to fail.
class FakeResource : public TransactionResource {
 public:
  FakeResource(std::string name, std::shared_ptr<std::vector<std::string>> log)
      : name_(std::move(name)), log_(std::move(log)) {}
  void Commit() override {
    log_->push_back(name_ + ".commit");
    if (fail_commit) throw ComError(0x80004005u, "FakeResource", "commit failed");
  }
  void Rollback() override {
    log_->push_back(name_ + ".rollback");
    if (fail_rollback) throw ComError(0x80004005u, "FakeResource", "rollback failed");
  }
  bool fail_commit = false;
  bool fail_rollback = false;

 private:
  std::string name_;
  std::shared_ptr<std::vector<std::string>> log_;
};

}  // namespace davuz::platform::testing
