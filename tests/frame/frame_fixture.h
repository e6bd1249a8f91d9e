// The frame tests' ledger: the shared per-test ledger file with the default outside components
// registered afresh, and a temp directory helper for files other than the ledger.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "outside/register_outside.h"
#include "schema/ledger_schema.h"
#include "tests/support/ledger_test.h"

namespace davuz {

/// A new empty directory under the system's temp directory.
inline std::filesystem::path TempDir(const std::string& tag) {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("davuz-frame-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

/// Each test gets its own ledger file; the default outside components are registered afresh
/// (tests replace some of them for their own life).
class FrameDatabaseTest : public test::LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    outside::RegisterOutsideComponents();
  }
};

}  // namespace davuz
