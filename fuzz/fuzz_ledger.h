// The ledger file of the fuzz targets that run on one: the demo ledger made once per process,
// and a fresh copy of it for every input, so that no input sees what another wrote.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "schema/ledger_file.h"

namespace davuz::fuzz {

class FuzzLedger {
 public:
  /// The process's ledger directory under the system's temp directory, removed at exit.
  static FuzzLedger& Instance() {
    static FuzzLedger ledger;
    return ledger;
  }
  /// The path of a fresh copy of the demo ledger (the previous copy is replaced).
  std::string Fresh() const {
    std::error_code ignored;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) std::filesystem::remove(work_.string() + suffix, ignored);
    std::filesystem::copy_file(template_, work_, std::filesystem::copy_options::overwrite_existing);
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
      : dir_(std::filesystem::temp_directory_path() / ("davuz-fuzz-" + std::to_string(::getpid()))),
        template_(dir_ / "demo.db"),
        work_(dir_ / "ledger.db") {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    schema::CreateLedgerDatabase(template_.string(), {.demo = true});
  }
  std::filesystem::path dir_, template_, work_;
};

}  // namespace davuz::fuzz
