// A real davuzd for the service's tests: a fresh demo ledger and users file in a directory of
// its own, the process started on a free loopback port, stopped by signal, waited for.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <httplib.h>

#include "apps/davuzd/users.h"
#include "schema/ledger_file.h"

namespace davuz::test {

namespace fs = std::filesystem;

/// The tokens of the fixture's users file: the administrator (trusted, English) and the demo
/// ledger's clerk (untrusted, English); "nobody-token" is in no file.
inline constexpr const char* kAdminToken = "admin-token";
inline constexpr const char* kClerkToken = "clerk-token";

/// A directory under the system's temp directory, removed with the object.
class ServiceDir {
 public:
  explicit ServiceDir(const std::string& name) {
    path_ = fs::temp_directory_path() / ("davuzd-test-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ServiceDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ServiceDir(const ServiceDir&) = delete;
  ServiceDir& operator=(const ServiceDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

/// Writes ledger.db (the demo ledger) and users.json into `dir`.
inline void PrepareLedger(const fs::path& dir) {
  schema::CreateLedgerDatabase((dir / "ledger.db").string(), {.demo = true});
  std::ofstream users(dir / "users.json");
  users << "{\"users\": [\n"
        << "  {\"token_sha256\": \"" << service::Sha256Hex(kAdminToken)
        << "\", \"user\": \"administrator\", \"lang\": \"en\", \"trusted\": true},\n"
        << "  {\"token_sha256\": \"" << service::Sha256Hex(kClerkToken)
        << "\", \"user\": \"clerk\", \"lang\": \"en\", \"trusted\": false}\n"
        << "]}\n";
}

/// One davuzd process on the ledger of `dir`; killed (SIGKILL) if still running at the end.
class DavuzdProcess {
 public:
  explicit DavuzdProcess(const fs::path& dir, const std::vector<std::string>& extra = {}) : dir_(dir) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> args = {DAVUZD_BIN, "--ledger", (dir / "ledger.db").string(), "--users",
                                     (dir / "users.json").string(), "--listen", "127.0.0.1:0"};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      const int log = open((dir / "davuzd.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (log >= 0) dup2(log, STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      for (auto& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
    port_ = ReadPort();
  }
  ~DavuzdProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  DavuzdProcess(const DavuzdProcess&) = delete;
  DavuzdProcess& operator=(const DavuzdProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }

  /// Sends `signal_number` and waits for the process: its exit code, or 128 + the signal that ended it.
  int Stop(int signal_number) {
    kill(pid_, signal_number);
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  /// A client of this service; `token` empty sends no Authorization.
  std::unique_ptr<httplib::Client> Client(const std::string& token = kAdminToken) const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client->set_read_timeout(std::chrono::seconds(60));
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    if (!token.empty()) client->set_bearer_token_auth(token.c_str());
    return client;
  }

  /// The service's log (standard error) so far.
  std::string Log() const {
    std::ifstream in(dir_ / "davuzd.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  // The first line on standard output names the port: "davuzd: listening on http://127.0.0.1:N".
  int ReadPort() {
    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      pollfd fd{out_, POLLIN, 0};
      if (poll(&fd, 1, 100) <= 0) continue;
      char ch = 0;
      if (read(out_, &ch, 1) != 1) break;
      if (ch == '\n') {
        const auto colon = line.rfind(':');
        if (line.find("listening on") != std::string::npos && colon != std::string::npos) {
          return std::stoi(line.substr(colon + 1));
        }
        line.clear();
        continue;
      }
      line += ch;
    }
    throw std::runtime_error("davuzd did not start: " + Log());
  }

  fs::path dir_;
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  bool exited_ = false;
};

}  // namespace davuz::test
