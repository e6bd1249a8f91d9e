// The time by which the current thread's call must be done: a host that serves many callers
// bounds each call, and every statement the call runs on this thread stops when it passes.
#pragma once

#include <chrono>
#include <optional>

namespace davuz::db {

/// While alive, statements run by this thread fail with "Query timeout expired" (HYT00) once
/// `deadline` has passed, also while they wait for another writer's lock; a connection's own
/// command time-out still applies when it ends sooner. Scopes nest: the inner one is used and
/// the outer one comes back when it ends. The failing statement's error rolls the call's
/// transaction back as any database error does.
class ScopedCallDeadline {
 public:
  explicit ScopedCallDeadline(std::chrono::steady_clock::time_point deadline);
  ~ScopedCallDeadline();
  ScopedCallDeadline(const ScopedCallDeadline&) = delete;
  ScopedCallDeadline& operator=(const ScopedCallDeadline&) = delete;

  /// The deadline of this thread's current call, if a scope set one.
  static std::optional<std::chrono::steady_clock::time_point> Current();

 private:
  std::optional<std::chrono::steady_clock::time_point> previous_;
};

}  // namespace davuz::db
