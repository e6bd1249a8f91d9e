// The service's counters for /metrics: requests and errors by method and status, latency as a
// histogram by method, requests in flight; written in the Prometheus text format.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace davuz::service {

class Metrics {
 public:
  /// Counts one answered request of `method` ("NewBillCheck.SaveCheckinfo", or a route name
  /// such as "healthz") with its HTTP status and how long it took.
  void Record(const std::string& method, int status, std::chrono::duration<double> elapsed);
  /// A request has started (Enter) or been answered (Leave).
  void Enter();
  void Leave();

  /// Everything in the Prometheus text exposition format (version 0.0.4).
  std::string Text() const;

 private:
  /// Upper bounds of the latency buckets, in seconds.
  static constexpr std::array<double, 12> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                      0.1,   0.25,   0.5,   1.0,  2.5,   10.0};
  struct Latency {
    std::array<uint64_t, kBuckets.size()> buckets{};
    uint64_t count = 0;
    double sum = 0;
  };

  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, uint64_t> requests_;  ///< (method, status) -> answered
  std::map<std::string, uint64_t> errors_;                    ///< method -> answered with 4xx or 5xx
  std::map<std::string, Latency> latency_;
  int64_t in_flight_ = 0;
};

}  // namespace davuz::service
