// Where statement traces go besides the connection's own list: a sink for the current thread
// (tests, one request of a host) and one for the whole process (the hosts' --trace-sql switch).
#pragma once

#include <functional>

#include "db/driver/driver.h"

namespace davuz::db {

/// Receives every statement run by any connection.
using TraceSink = std::function<void(const TraceEntry&)>;

/// Sends the statements run on this thread to `sink` while the object lives. Sinks nest: an
/// inner one replaces the outer one until it ends.
class ScopedTraceSink {
 public:
  explicit ScopedTraceSink(TraceSink sink);
  ~ScopedTraceSink();
  ScopedTraceSink(const ScopedTraceSink&) = delete;
  ScopedTraceSink& operator=(const ScopedTraceSink&) = delete;

 private:
  TraceSink sink_;
  const TraceSink* previous_;
};

/// Sets (or, with an empty function, removes) the sink of the whole process; it receives
/// statements of every thread, possibly at the same time, so it must be thread-safe itself.
void SetGlobalTraceSink(TraceSink sink);

/// True when some sink would receive an entry made on this thread.
bool TraceSinkActive();
/// Hands `entry` to the sink of this thread and to the process-wide one.
void EmitTrace(const TraceEntry& entry);

}  // namespace davuz::db
