// The timing logger "ZIRorUvu.Log": records when some long queries start and end. Enabled by
// the setting DAVUZ_TIMING_LOG (a file path, or "stderr"); without it the logger is off.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"

namespace davuz::outside {

/// ProgID of the timing logger.
inline constexpr const char* kTimingLogProgId = "ZIRorUvu.Log";
/// The environment variable that enables the default logger and says where entries go.
inline constexpr const char* kTimingLogSetting = "DAVUZ_TIMING_LOG";

/// The logger's interface as the frame calls it.
class TimingLog : public platform::Component {
 public:
  /// True when entries are written.
  virtual bool IsEnabled() = 0;
  /// Starts a timed entry for `text`; returns its handle (never 0).
  virtual int32_t LogStart(std::string_view text) = 0;
  /// Ends the entry `handle`, writing its elapsed time; `flag` is written with it.
  virtual void LogEnd(int32_t handle, int32_t flag) = 0;
  /// Writes `text` as a note on the entry `handle`.
  virtual void LogInfo(int32_t handle, std::string_view text) = 0;
  /// Writes a pause mark with two numbers.
  virtual void LogPause(int32_t first, int32_t second) = 0;
};

/// The default logger: reads DAVUZ_TIMING_LOG when it is made; "stderr" writes to standard
/// error, any other non-empty value is a file that entries are appended to.
std::shared_ptr<platform::Component> CreateTimingLog();
/// The same logger writing to `target` ("stderr" or a path; empty means disabled).
std::shared_ptr<platform::Component> CreateTimingLog(std::string target);

}  // namespace davuz::outside
