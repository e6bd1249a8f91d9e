// Statement trace sinks: a per-thread stack for tests and requests, and a process-wide sink
// installed once by a host. The global sink is copied under a lock and called outside it.
#include "db/trace.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace davuz::db {
namespace {

thread_local const TraceSink* current_thread_sink = nullptr;

std::mutex global_sink_mutex;
std::shared_ptr<const TraceSink> global_sink;  // guarded by global_sink_mutex
std::atomic<bool> global_sink_set{false};

std::shared_ptr<const TraceSink> GlobalSink() {
  if (!global_sink_set.load(std::memory_order_acquire)) return nullptr;
  std::lock_guard lock(global_sink_mutex);
  return global_sink;
}

}  // namespace

ScopedTraceSink::ScopedTraceSink(TraceSink sink)
    : sink_(std::move(sink)), previous_(current_thread_sink) {
  current_thread_sink = &sink_;
}

ScopedTraceSink::~ScopedTraceSink() { current_thread_sink = previous_; }

void SetGlobalTraceSink(TraceSink sink) {
  std::lock_guard lock(global_sink_mutex);
  if (sink) {
    global_sink = std::make_shared<const TraceSink>(std::move(sink));
  } else {
    global_sink.reset();
  }
  global_sink_set.store(global_sink != nullptr, std::memory_order_release);
}

bool TraceSinkActive() {
  return current_thread_sink != nullptr || global_sink_set.load(std::memory_order_acquire);
}

void EmitTrace(const TraceEntry& entry) {
  if (current_thread_sink != nullptr && *current_thread_sink) (*current_thread_sink)(entry);
  if (auto sink = GlobalSink()) (*sink)(entry);
}

}  // namespace davuz::db
