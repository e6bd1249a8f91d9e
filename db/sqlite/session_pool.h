// The process-wide store of idle SQLite sessions, per database file, so that the next Open of a
// file takes a handle whose T-SQL engine already holds its translations and table descriptions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/driver/driver.h"

namespace davuz::db::sqlite {

/// Which file a handle was opened on (device and inode), so that a file replaced at the same
/// path (deleted and created again) never gets a handle of the old one.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// Reads the identity of the file at `path`; false when the file cannot be read.
bool IdentityOf(const std::string& path, FileIdentity& identity);

/// Idle sessions by file key (the canonical path). A session is in the store only while nobody
/// uses it: Take hands it to one user, Give takes it back once that user let go and the
/// session cleaned up after itself. Bounded per file and in total; the least recently returned
/// go first. Thread-safe.
class SessionPool {
 public:
  static constexpr size_t kIdlePerFile = 8;
  static constexpr size_t kIdleTotal = 48;

  SessionPool() = default;
  ~SessionPool();
  SessionPool(const SessionPool&) = delete;
  SessionPool& operator=(const SessionPool&) = delete;

  /// The process's pool. Sessions hold it weakly, so one returned during exit is just closed.
  static const std::shared_ptr<SessionPool>& Shared();

  /// The most recently returned idle session of `key`, or null. Idle sessions of a file whose
  /// identity is no longer `identity` are closed first.
  std::unique_ptr<PhysicalSession> Take(const std::string& key, const FileIdentity& identity);
  /// Keeps `session` idle under `key`; closes what goes over the bounds. Never raises.
  void Give(const std::string& key, const FileIdentity& identity,
            std::unique_ptr<PhysicalSession> session) noexcept;

  /// Idle sessions of `key` (all files when empty).
  size_t IdleCount(const std::string& key = {}) const;
  /// Closes every idle session (all files when `key` is empty).
  void Clear(const std::string& key = {}) noexcept;

 private:
  struct Idle {
    std::string key;
    FileIdentity identity;
    std::unique_ptr<PhysicalSession> session;
  };

  mutable std::mutex mutex_;
  std::list<Idle> idle_;  // most recently returned first
};

}  // namespace davuz::db::sqlite
