// The services tests' ledger: the shared per-test ledger file, called from subsystem AR, with
// a parsed data source, a trace of the statements issued, and the outside components of this
// directory registered for the test's life.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/trace.h"
#include "foundation/cparse.h"
#include "frame/data_source.h"
#include "outside/class_info.h"
#include "outside/default_account.h"
#include "outside/period_service.h"
#include "outside/system_profile.h"
#include "platform/component_registry.h"
#include "tests/support/ledger_test.h"

namespace davuz::test {

/// Each test gets its own ledger file and a data source over it (`data_source_`); the default
/// outside components of this directory are registered for the test's life.
class ServicesTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    SetProperty("SubID", "AR");

    using platform::TransactionAttribute;
    registrations_.push_back(std::make_unique<platform::ScopedRegistration>(
        outside::kPeriodProgId, TransactionAttribute::NotSupported,
        [] { return outside::CreateTablePeriodComponent(); }));
    registrations_.push_back(std::make_unique<platform::ScopedRegistration>(
        outside::kClassInfoProgId, TransactionAttribute::NotSupported,
        [] { return outside::CreateCounterClassInfo(); }));
    registrations_.push_back(std::make_unique<platform::ScopedRegistration>(
        outside::kArpPublicProgId, TransactionAttribute::Supported,
        [] { return outside::CreateDefaultAccountComponent(); }));
    registrations_.push_back(std::make_unique<platform::ScopedRegistration>(
        outside::kSystemProfileProgId, TransactionAttribute::Supported,
        [] { return outside::CreateTableSystemProfile(); }));

    parse_ = std::make_shared<foundation::CParse>();
    ASSERT_TRUE(parse_->ParseString(Sdsn()));
    data_source_.SetParseObject(parse_);
  }

  void TearDown() override {
    trace_.reset();
    registrations_.clear();
    LedgerTest::TearDown();
  }

  /// Starts recording the statements issued on this thread (as the component wrote them).
  void StartTrace() {
    issued_.clear();
    trace_ = std::make_unique<db::ScopedTraceSink>(
        [this](const db::TraceEntry& entry) { issued_.push_back(entry.issued); });
  }
  void StopTrace() { trace_.reset(); }

  foundation::CParsePtr parse_;
  frame::CDataSource data_source_;
  std::vector<std::string> issued_;
  std::unique_ptr<db::ScopedTraceSink> trace_;
  std::vector<std::unique_ptr<platform::ScopedRegistration>> registrations_;
};

}  // namespace davuz::test
