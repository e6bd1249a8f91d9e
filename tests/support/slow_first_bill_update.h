// A document updater for tests of verifications at once: its first call says that the
// verification holding the lock has come this far, then keeps it open a while.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <string_view>
#include <thread>

#include "outside/bill_update.h"

namespace davuz::test {

/// Under "ziredOzed.NewBillUpdate": the first UpdateRPDetail sets `inside` and sleeps 300 ms;
/// later calls, and every other member, pass at once.
class SlowFirstBillUpdate final : public outside::BillUpdateService {
 public:
  SlowFirstBillUpdate(std::atomic<bool>& first, std::promise<void>& inside) : first_(first), inside_(inside) {}
  void UpdateRPDetail(std::string_view, foundation::DictionaryPtr&) override {
    if (!first_.exchange(false)) return;
    inside_.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void UnUpdateRPDetail(std::string_view, foundation::DictionaryPtr&) override {}
  int32_t SaveRPBill(std::string_view, foundation::DictionaryPtr&, foundation::VectorPtr&) override { return 0; }
  int32_t SaveReceiveBillCheck(std::string_view, foundation::DictionaryPtr&, foundation::ObjectPtr&) override {
    return 0;
  }
  void SaveReceiveBillCheckEntry(std::string_view, int32_t, foundation::VectorPtr&) override {}

 private:
  std::atomic<bool>& first_;
  std::promise<void>& inside_;
};

}  // namespace davuz::test
