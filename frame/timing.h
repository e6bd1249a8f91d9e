// The optional timing log of long queries, through the outside logger "ZIRorUvu.Log": made at
// most once per worker thread, and dropped for good when it reports itself disabled.
#pragma once

#include <cstdint>
#include <string_view>

namespace davuz::frame {

/// Starts a timed entry for `text`; the handle to end it, or 0 when logging is off or fails.
int32_t LogMsgStart(std::string_view text);
/// Ends the entry `handle` (callers pass flag 0). Never raises; handle 0 does nothing.
void LogMsgEnd(int32_t handle, int32_t flag);
/// Writes a note on the entry `handle` when logging is on. Never raises.
void LogMsgInfo(int32_t handle, std::string_view text);
/// Writes a pause mark when logging is on. Never raises.
void LogMsgPause(int32_t first, int32_t second);

/// Forgets this thread's logger and that its creation was tried (tests switch loggers).
void ResetThreadTimingLog() noexcept;

}  // namespace davuz::frame
