// A ledger for the tests that call the services directly (record writer, lists, log): the
// shared per-test ledger file, called from subsystem AR, with a public object and its frame
// (the statement trace is LedgerTest's).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/request_frame.h"
#include "platform/component.h"
#include "tests/support/ledger_test.h"

namespace davuz::test {

/// Each test gets its own ledger file, a public object (`owner_`) with its request frame, and
/// the default outside components, security included; its property strings name subsystem AR.
class LedgerFixture : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    SetProperty("SubID", "AR");
    owner_ = std::make_shared<platform::Component>();
    frame_ = std::make_unique<frame::RequestFrame>(*owner_);
  }

  void TearDown() override {
    trace_.reset();
    frame_.reset();
    LedgerTest::TearDown();
  }

  std::shared_ptr<platform::Component> owner_;
  std::unique_ptr<frame::RequestFrame> frame_;
};

}  // namespace davuz::test
