// The ledger file of the fuzz targets that run on one: the demo ledger made once per process,
// and a fresh copy of it for every input, so that no input sees what another wrote.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "db/sqlite/session_pool.h"
#include "schema/ledger_file.h"

namespace davuz::fuzz {

class FuzzLedger {
 public:
  /// The process's ledger directory, removed at exit: in memory (/dev/shm) where there is one,
  /// so that a commit's wait for the disk of a busy machine never counts as a slow input.
  static FuzzLedger& Instance() {
    static FuzzLedger ledger;
    return ledger;
  }
  /// The path of a fresh copy of the demo ledger under a name of its own; the previous copy
  /// goes, with the idle handles the process kept on it (a file is never replaced under a
  /// handle that has it open).
  std::string Fresh() {
    db::sqlite::SessionPool::Shared()->Clear();
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(work_.string() + suffix, ignored);
    work_ = dir_ / ("ledger-" + std::to_string(++copies_) + ".db");
    // The fuzzer's timer may interrupt the copy (EINTR): try again.
    for (int attempt = 0;; ++attempt) {
      std::error_code error;
      std::filesystem::copy_file(template_, work_, std::filesystem::copy_options::overwrite_existing, error);
      if (!error) break;
      if (attempt == 10) throw std::filesystem::filesystem_error("cannot copy the demo ledger", template_, work_, error);
    }
    return work_.string();
  }
  ~FuzzLedger() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  FuzzLedger(const FuzzLedger&) = delete;
  FuzzLedger& operator=(const FuzzLedger&) = delete;

 private:
  FuzzLedger()
      : dir_(Base() / ("davuz-fuzz-" + std::to_string(::getpid()))),
        template_(dir_ / "demo.db") {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    schema::CreateLedgerDatabase(template_.string(), {.demo = true});
  }
  static std::filesystem::path Base() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
  }

  std::filesystem::path dir_, template_, work_;
  unsigned long copies_ = 0;
};

}  // namespace davuz::fuzz
