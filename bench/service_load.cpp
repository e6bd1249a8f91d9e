// Requests per second and p50/p99 latency of a list and a save through davuzd with 16 clients
// on the demo ledger, side by side with the same calls made in-process through host/'s
// call-by-name by 16 threads (the baseline: the component without HTTP, JSON text or tokens).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/call_by_name.h"
#include "host/property_string.h"
#include "host/registration.h"
#include "tests/apps/davuzd/davuzd_process.h"

namespace davuz {
namespace {

using Json = host::Json;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 16;
constexpr int kRequestsPerClient = 40;

// A list of the receivable documents open for receipt settlement, and a save of 0.01 of an
// invoice against a receipt (the demo ledger's documents allow many thousands of them).
Json ListArgs() {
  return {{"props", {{"bArp", true}, {"iCheckType", 0}, {"iBillType", 1}, {"iCheckmanner", 0}}}};
}

// Each side saves on a pair of its own (customer 1004's, customer 1001's), so both begin with
// documents that no earlier save has touched.
Json SaveArgs(int customer, int invoice, int receipt, int bill) {
  const auto row = [customer](int contact, int type, int bill) {
    return Json{{"FContactID", contact}, {"FCheckType", 0},       {"FCheckManer", 1},      {"FCheckDate", "2026-12-15"},
                {"FChecker", 16394},     {"FCheckAmount", "0.01"}, {"FCheckAmountFor", "0.01"}, {"FType", type},
                {"FIsInit", 0},          {"FBillID", bill},       {"FRP", 1},              {"FCustomer", customer},
                {"FCurrencyID", 1},      {"FExchangeRate", 1}};
  };
  return {{"vctBill", {row(invoice, 3, bill), row(receipt, 5, bill)}}, {"vctDetail", Json::array()}, {"arp", true}};
}

/// One demo ledger with a running davuzd for the whole run.
struct Bench {
  test::ServiceDir dir{"bench"};
  std::unique_ptr<test::DavuzdProcess> service;
  host::CallEnvironment env;

  Bench() {
    test::PrepareLedger(dir.path());
    service = std::make_unique<test::DavuzdProcess>(dir.path());
    host::RegisterHostComponents();
    host::PropertyStringParts parts;
    parts.connect_string = host::SqliteConnectString((dir.path() / "ledger.db").string());
    parts.user_name = "administrator";
    parts.user_id = 16394;
    parts.language = "en";
    parts.dbms_name = "SQLite (T-SQL dialect)";
    parts.dbms_version = "8.0";
    env.sdsn = host::BuildPropertyString(parts);
  }
  static Bench& Instance() {
    static Bench bench;
    return bench;
  }
};

/// Runs `request` kClients x kRequestsPerClient times on kClients threads; the latencies in
/// seconds, and the wall time of the round.
template <class Request>
std::pair<std::vector<double>, double> Round(const Request& request) {
  std::mutex mutex;
  std::vector<double> latencies;
  const auto started = Clock::now();
  std::vector<std::thread> threads;
  for (int client = 0; client < kClients; ++client) {
    threads.emplace_back([&] {
      auto state = request.Open();
      std::vector<double> own;
      for (int index = 0; index < kRequestsPerClient; ++index) {
        const auto begin = Clock::now();
        request.Send(state);
        own.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
      }
      std::lock_guard lock(mutex);
      latencies.insert(latencies.end(), own.begin(), own.end());
    });
  }
  for (auto& thread : threads) thread.join();
  return {latencies, std::chrono::duration<double>(Clock::now() - started).count()};
}

template <class Request>
void Measure(benchmark::State& state, const Request& request) {
  std::vector<double> all;
  double seconds = 0;
  for (auto _ : state) {
    auto [latencies, wall] = Round(request);
    state.SetIterationTime(wall);
    seconds += wall;
    all.insert(all.end(), latencies.begin(), latencies.end());
  }
  std::sort(all.begin(), all.end());
  const auto at = [&](double share) { return all[std::min(all.size() - 1, static_cast<size_t>(share * all.size()))]; };
  state.counters["requests_per_s"] = static_cast<double>(all.size()) / seconds;
  state.counters["p50_ms"] = at(0.50) * 1000;
  state.counters["p99_ms"] = at(0.99) * 1000;
}

/// A call over HTTP to the running davuzd, one keep-alive client per thread.
struct HttpCall {
  std::string path;
  std::string body;
  std::unique_ptr<httplib::Client> Open() const { return Bench::Instance().service->Client(); }
  void Send(std::unique_ptr<httplib::Client>& client) const {
    auto answer = client->Post(path.c_str(), body, "application/json");
    if (!answer || answer->status != 200) throw std::runtime_error("davuzd did not answer 200 on " + path);
  }
};

/// The same call made in-process, without HTTP: converted, called and printed as JSON text, as
/// `davuz call` does.
struct InProcessCall {
  const char* target;
  Json args;
  int Open() const { return 0; }
  void Send(int&) const {
    const host::Json output = host::CallByName(host::ResolveMethod(target), args, Bench::Instance().env);
    std::string text = host::DumpReadable(output);
    benchmark::DoNotOptimize(text);
  }
};

void BM_ListOverHttp(benchmark::State& state) { Measure(state, HttpCall{"/v1/NewBillCheck/getlist", ListArgs().dump()}); }
void BM_ListInProcess(benchmark::State& state) { Measure(state, InProcessCall{"NewBillCheck.getlist", ListArgs()}); }
void BM_SaveOverHttp(benchmark::State& state) {
  Measure(state, HttpCall{"/v1/NewBillCheck/SaveCheckinfo", SaveArgs(1004, 4, 28, 4).dump()});
}
void BM_SaveInProcess(benchmark::State& state) {
  Measure(state, InProcessCall{"NewBillCheck.SaveCheckinfo", SaveArgs(1001, 1, 25, 1)});
}

BENCHMARK(BM_ListOverHttp)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListInProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOverHttp)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveInProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace davuz
