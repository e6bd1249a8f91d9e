// The per-thread deadline of a host's call, read by the embedded driver when it arms the
// time-out of a statement.
#include "db/driver/call_deadline.h"

namespace davuz::db {

namespace {
// One call runs on one thread from start to end (the component's objects live in the caller's
// apartment), so the deadline of the call is the thread's.
thread_local std::optional<std::chrono::steady_clock::time_point> current_deadline;
}  // namespace

ScopedCallDeadline::ScopedCallDeadline(std::chrono::steady_clock::time_point deadline)
    : previous_(current_deadline) {
  current_deadline = deadline;
}

ScopedCallDeadline::~ScopedCallDeadline() { current_deadline = previous_; }

std::optional<std::chrono::steady_clock::time_point> ScopedCallDeadline::Current() { return current_deadline; }

}  // namespace davuz::db
