// The HTTP/JSON service `davuzd`: serves the three public classes of one ledger to client
// programs with bearer tokens; `davuzd hash-token` makes the digests of the users file.
#include <CLI/CLI.hpp>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include "apps/davuzd/service.h"
#include "apps/davuzd/users.h"
#include "foundation/vocabulary.h"
#include "host/registration.h"

namespace {

// Returned for a bad command line or a missing token; failures while starting or serving return 1
// instead.
constexpr int kExitUsage = 2;

// "127.0.0.1:8080", "[::1]:8080" or "localhost:0" into host and port.
bool SplitListen(const std::string& text, std::string& host, int& port) {
  // The last colon is the separator, because an IPv6 address has colons of its own: "[::1]:8080"
  // splits into "[::1]" and "8080".
  const auto colon = text.rfind(':');
  // Refuses a text without a colon, with nothing before it or with nothing after it.
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  try {
    size_t used = 0;
    port = std::stoi(text.substr(colon + 1), &used);
    // The whole rest must have been read as the number: for "80x" stoi uses 2 of 3 characters, so
    // the text is refused. Host and port may already be changed when the answer is false.
    return used == text.size() - colon - 1 && port >= 0 && port <= 65535;
  } catch (const std::exception&) {
    // stoi throws when there is no number at all or when it does not fit an int.
    return false;
  }
}

// Takes all of standard input and drops only the line ends at its tail, so a token piped from echo
// or from a file with a final newline gives the same digest as the bare token. Blanks count as
// part of it.
int HashToken() {
  std::string token((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
  if (token.empty()) {
    std::cerr << "davuzd: no token on standard input\n";
    return kExitUsage;
  }
  std::cout << davuz::service::Sha256Hex(token) << "\n";
  return 0;
}

// The workbench's files: web/ beside the binary when installed so, else the source tree's.
std::string DefaultWebDir(const char* argv0) {
  std::error_code error;
  // With an error code, canonical reports failure instead of throwing; the directory is then taken
  // from argv[0].
  const auto self = std::filesystem::canonical("/proc/self/exe", error);
  const auto beside = (error ? std::filesystem::path(argv0).parent_path() : self.parent_path()) / "web";
  if (std::filesystem::is_directory(beside / ".", error)) return beside.string();
#ifdef DAVUZD_WEB_DIR
  if (std::filesystem::is_directory(DAVUZD_WEB_DIR, error)) return DAVUZD_WEB_DIR;
#endif
  return "";
}

int Main(int argc, char** argv) {
  CLI::App app{"davuzd: the verification component of the receivable/payable ledger over HTTP/JSON."};
  app.name("davuzd");
  davuz::service::ServiceOptions options;
  std::string listen = "127.0.0.1:8080";
  // The parser fills plain integers, since the options hold chrono durations. The integers start
  // from the defaults in ServiceOptions and are converted back after parsing.
  int request_ms = static_cast<int>(options.request_time.count());
  app.add_option("--ledger", options.ledger, "The ledger database file");
  app.add_option("--listen", listen, "Address and port; port 0 takes a free one")->capture_default_str();
  app.add_option("--users", options.users, "The users file: token digests, users, languages, trust");
  app.add_option("--tls-cert", options.tls_cert, "PEM certificate: serve HTTPS");
  app.add_option("--tls-key", options.tls_key, "PEM private key of the certificate");
  app.add_option("--max-body", options.max_body, "Largest request body, in bytes")->capture_default_str();
  app.add_option("--request-timeout-ms", request_ms, "Longest a call may run; it is rolled back after")
      ->capture_default_str()
      ->check(CLI::Range(1, 3600000));
  int io_seconds = static_cast<int>(options.io_timeout.count());
  app.add_option("--io-timeout-s", io_seconds, "Longest wait for a client's next bytes; then it is let go")
      ->capture_default_str()
      ->check(CLI::Range(1, 600));
  app.add_option("--workers", options.workers, "Threads answering requests")
      ->capture_default_str()
      ->check(CLI::Range(1, 512));
  // Computed before the option is added, so that the help text shows the directory found as the
  // default.
  std::string web_dir = DefaultWebDir(argv[0]);
  app.add_option("--web", web_dir, "Directory of the workbench page served at / (\"\" for none)")
      ->capture_default_str();
  auto* hash = app.add_subcommand("hash-token", "Read a token on standard input; print its hex SHA-256");
  app.footer("Every request but GET /healthz needs Authorization: Bearer TOKEN. SIGTERM drains and exits 0.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    // Must be caught before ParseError, which is its base class; otherwise a request for help
    // would be reported as a usage error.
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    std::cerr << "davuzd: " << error.what() << " (see davuzd --help)\n";
    return kExitUsage;
  }
  // Handled before the check for --ledger and --users, which this subcommand does not need. That
  // is also why those two are not marked as required in the parser.
  if (hash->parsed()) return HashToken();
  if (options.ledger.empty() || options.users.empty()) {
    std::cerr << "davuzd: --ledger and --users are needed (see davuzd --help)\n";
    return kExitUsage;
  }
  if (!SplitListen(listen, options.host, options.port)) {
    std::cerr << "davuzd: --listen takes HOST:PORT, not \"" << listen << "\"\n";
    return kExitUsage;
  }
  options.web_dir = web_dir;
  options.request_time = std::chrono::milliseconds(request_ms);
  options.io_timeout = std::chrono::seconds(io_seconds);

  // SIGTERM and SIGINT are taken by one thread that stops the server; every other thread
  // (the workers inherit this mask) never sees them. A client that goes away mid-answer must
  // not end the process.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  // Has to run before the service and the waiter thread are created: a thread inherits the mask of
  // its creator, and sigwait needs the signals to be blocked.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  try {
    davuz::host::RegisterHostComponents();
    davuz::service::Service service(options, davuz::service::UsersFile::Load(options.users));
    std::atomic<bool> signalled{false};
    std::atomic<bool> served_out{false};
    std::thread waiter([&service, &signalled, &served_out, stop_signals] {
      int signal_number = 0;
      // Sleeps until a stop signal arrives, either from outside or from the pthread_kill below.
      sigwait(&stop_signals, &signal_number);
      if (served_out) return;  // woken by main to end
      signalled = true;
      std::cerr << "davuzd: stopping: finishing the requests in flight\n";
      service.Stop();
    });
    // Holds the main thread for as long as the service runs. A false result is reported below as a
    // failure to listen.
    const bool served = service.Run();
    // Set before the waiter is woken, so that it sees the flag and returns without announcing a
    // stop or calling Stop.
    served_out = true;
    // If Run ended without a signal, the waiter still sleeps in sigwait and the join would hang;
    // this wakes it. After a real signal it has already moved on.
    if (!signalled) pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    if (!served) {
      std::cerr << "davuzd: cannot listen on " << listen << "\n";
      return 1;
    }
    std::cerr << "davuzd: stopped\n";
    return 0;
  } catch (const davuz::ComError& error) {
    // Caught apart from the other exceptions because it also carries an error number and a source
    // worth printing.
    std::cerr << "davuzd: error " << error.HexNumber() << " (" << error.source() << "): " << error.description()
              << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "davuzd: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) { return Main(argc, argv); }
