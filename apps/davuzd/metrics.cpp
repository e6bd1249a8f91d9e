// Keeps the request counters under one lock and prints them as Prometheus text.
#include "apps/davuzd/metrics.h"

#include <fmt/format.h>

namespace davuz::service {

namespace {

// Label values are method names and route names; quote and backslash are escaped all the same.
std::string Label(const std::string& value) {
  std::string out;
  for (const char ch : value) {
    // The backslash goes in front and the character itself follows below, so a quote becomes
    // backslash and quote. A line break is instead replaced by a backslash and the letter n.
    if (ch == '"' || ch == '\\') out += '\\';
    if (ch == '\n') {
      out += "\\n";
      continue;
    }
    out += ch;
  }
  return out;
}

}  // namespace

void Metrics::Record(const std::string& method, int status, std::chrono::duration<double> elapsed) {
  // One lock spans all the updates, so Text never sees a request counted in one map and not yet in
  // another.
  std::lock_guard lock(mutex_);
  ++requests_[{method, status}];
  // A method gets an entry here only with its first failure; until then the error counter has no
  // line for it.
  if (status >= 400) ++errors_[method];
  Latency& latency = latency_[method];
  const double seconds = elapsed.count();
  for (size_t index = 0; index < kBuckets.size(); ++index) {
    // Buckets are cumulative, as Prometheus expects. A request of 0.03 s raises the seven buckets
    // from 0.05 up; one of 12 s raises none and shows only in the count.
    if (seconds <= kBuckets[index]) ++latency.buckets[index];
  }
  ++latency.count;
  latency.sum += seconds;
}

void Metrics::Enter() {
  std::lock_guard lock(mutex_);
  // Each Enter needs exactly one Leave, or the gauge drifts for the rest of the process.
  ++in_flight_;
}

void Metrics::Leave() {
  std::lock_guard lock(mutex_);
  --in_flight_;
}

std::string Metrics::Text() const {
  // Held until the whole text is built, so recording waits meanwhile; the numbers of one scrape
  // belong together.
  std::lock_guard lock(mutex_);
  std::string out;
  out += "# HELP davuzd_requests_total Requests answered, by method and HTTP status.\n";
  out += "# TYPE davuzd_requests_total counter\n";
  for (const auto& [key, count] : requests_) {
    // Doubled braces are how fmt writes a literal brace around the labels.
    out += fmt::format("davuzd_requests_total{{method=\"{}\",status=\"{}\"}} {}\n", Label(key.first), key.second,
                       count);
  }
  out += "# HELP davuzd_request_errors_total Requests answered with a 4xx or 5xx status, by method.\n";
  out += "# TYPE davuzd_request_errors_total counter\n";
  for (const auto& [method, count] : errors_) {
    out += fmt::format("davuzd_request_errors_total{{method=\"{}\"}} {}\n", Label(method), count);
  }
  out += "# HELP davuzd_request_duration_seconds Time from a request's arrival to its answer, by method.\n";
  out += "# TYPE davuzd_request_duration_seconds histogram\n";
  for (const auto& [method, latency] : latency_) {
    // The buckets are written as stored, without summing, because Record has already made them
    // cumulative.
    for (size_t index = 0; index < kBuckets.size(); ++index) {
      out += fmt::format("davuzd_request_duration_seconds_bucket{{method=\"{}\",le=\"{}\"}} {}\n", Label(method),
                         kBuckets[index], latency.buckets[index]);
    }
    // The +Inf bucket must equal the total count, so it is taken from there and has no slot of its
    // own in the array.
    out += fmt::format("davuzd_request_duration_seconds_bucket{{method=\"{}\",le=\"+Inf\"}} {}\n", Label(method),
                       latency.count);
    out += fmt::format("davuzd_request_duration_seconds_sum{{method=\"{}\"}} {}\n", Label(method), latency.sum);
    out += fmt::format("davuzd_request_duration_seconds_count{{method=\"{}\"}} {}\n", Label(method), latency.count);
  }
  out += "# HELP davuzd_requests_in_flight Requests being answered now.\n";
  out += "# TYPE davuzd_requests_in_flight gauge\n";
  out += fmt::format("davuzd_requests_in_flight {}\n", in_flight_);
  return out;
}

}  // namespace davuz::service
