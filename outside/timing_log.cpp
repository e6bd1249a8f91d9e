// The default timing logger: one line per start, note, pause and end, each with the wall-clock
// time, the thread and the entry's handle; an end line carries the elapsed milliseconds.
#include "outside/timing_log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "foundation/vocabulary.h"

namespace davuz::outside {
namespace {

using Clock = std::chrono::steady_clock;

/// Open entries a logger keeps: an entry whose work failed is never ended, and a worker
/// thread's logger lives as long as the thread.
constexpr size_t kMaxOpenEntries = 1024;

class FileTimingLog final : public TimingLog {
 public:
  explicit FileTimingLog(std::string target) : target_(std::move(target)) {}

  bool IsEnabled() override { return !target_.empty(); }

  int32_t LogStart(std::string_view text) override {
    // Handles stay positive (never 0) however long the thread runs.
    last_handle_ = last_handle_ == std::numeric_limits<int32_t>::max() ? 1 : last_handle_ + 1;
    const int32_t handle = last_handle_;
    open_.erase(handle);
    if (open_.size() >= kMaxOpenEntries) open_.erase(OldestOpen());
    open_.emplace(handle, Open{std::string(text), Clock::now()});
    Write(fmt::format("start #{} {}", handle, text));
    return handle;
  }

  void LogEnd(int32_t handle, int32_t flag) override {
    auto found = open_.find(handle);
    if (found == open_.end()) return;  // handle 0 or one already ended
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - found->second.started).count();
    Write(fmt::format("end #{} {} {:.3f} ms flag={}", handle, found->second.text, ms, flag));
    open_.erase(found);
  }

  void LogInfo(int32_t handle, std::string_view text) override {
    Write(fmt::format("info #{} {}", handle, text));
  }

  void LogPause(int32_t first, int32_t second) override {
    Write(fmt::format("pause {} {}", first, second));
  }

 private:
  struct Open {
    std::string text;
    Clock::time_point started;
  };

  /// The entry started longest ago (handles grow, so the smallest, unless they wrapped).
  std::map<int32_t, Open>::iterator OldestOpen() {
    auto oldest = open_.begin();
    for (auto it = open_.begin(); it != open_.end(); ++it) {
      if (it->second.started < oldest->second.started) oldest = it;
    }
    return oldest;
  }

  void Write(const std::string& entry) {
    if (!IsEnabled()) return;
    std::ostringstream thread_id;
    thread_id << std::this_thread::get_id();
    const std::string line =
        fmt::format("{} [{}] {}\n", DateTime::Now().ToDateTimeString(), thread_id.str(), entry);
    // Loggers of several worker threads may share one file: one locked append per line.
    static std::mutex write_mutex;
    std::lock_guard lock(write_mutex);
    if (target_ == "stderr") {
      std::cerr << line << std::flush;
    } else {
      std::ofstream file(target_, std::ios::app);
      file << line;
    }
  }

  std::string target_;
  int32_t last_handle_ = 0;
  std::map<int32_t, Open> open_;
};

}  // namespace

std::shared_ptr<platform::Component> CreateTimingLog() {
  const char* setting = std::getenv(kTimingLogSetting);
  return CreateTimingLog(setting == nullptr ? std::string() : std::string(setting));
}

std::shared_ptr<platform::Component> CreateTimingLog(std::string target) {
  return std::make_shared<FileTimingLog>(std::move(target));
}

}  // namespace davuz::outside
