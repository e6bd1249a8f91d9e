// The frame's side of the timing log: the per-thread logger, its one creation attempt, and
// calls that never disturb the caller, not even while an error is being reported.
#include "frame/timing.h"

#include <memory>

#include "outside/timing_log.h"
#include "platform/component_registry.h"

namespace davuz::frame {
namespace {

thread_local std::shared_ptr<outside::TimingLog> thread_logger;
thread_local bool creation_tried = false;

/// The logger when logging is enabled. Only the start of an entry may make the logger; one
/// that reports itself disabled is released and not made again in this thread.
outside::TimingLog* EnabledLogger(bool may_create = false) {
  if (may_create && !creation_tried) {
    creation_tried = true;
    try {
      thread_logger = platform::ComponentRegistry::Instance().CreateObjectAs<outside::TimingLog>(
          outside::kTimingLogProgId);
    } catch (...) {
      thread_logger.reset();
    }
  }
  if (!thread_logger) return nullptr;
  if (!thread_logger->IsEnabled()) {
    thread_logger.reset();
    return nullptr;
  }
  return thread_logger.get();
}

}  // namespace

int32_t LogMsgStart(std::string_view text) {
  try {
    outside::TimingLog* logger = EnabledLogger(true);
    return logger == nullptr ? 0 : logger->LogStart(text);
  } catch (...) {
    return 0;
  }
}

void LogMsgEnd(int32_t handle, int32_t flag) {
  try {
    if (outside::TimingLog* logger = EnabledLogger()) logger->LogEnd(handle, flag);
  } catch (...) {
  }
}

void LogMsgInfo(int32_t handle, std::string_view text) {
  try {
    if (outside::TimingLog* logger = EnabledLogger()) logger->LogInfo(handle, text);
  } catch (...) {
  }
}

void LogMsgPause(int32_t first, int32_t second) {
  try {
    if (outside::TimingLog* logger = EnabledLogger()) logger->LogPause(first, second);
  } catch (...) {
  }
}

void ResetThreadTimingLog() noexcept {
  thread_logger.reset();
  creation_tried = false;
}

}  // namespace davuz::frame
