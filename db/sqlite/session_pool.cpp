// The idle-session store: a recency list shared by all files, searched by key; handles that go
// over the bounds are closed outside the lock, because closing may checkpoint the WAL.
#include "db/sqlite/session_pool.h"

#include <sys/stat.h>

namespace davuz::db::sqlite {

bool IdentityOf(const std::string& path, FileIdentity& identity) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  identity.device = static_cast<uint64_t>(info.st_dev);
  identity.inode = static_cast<uint64_t>(info.st_ino);
  return true;
}

SessionPool::~SessionPool() { Clear(); }

const std::shared_ptr<SessionPool>& SessionPool::Shared() {
  static const std::shared_ptr<SessionPool> pool = std::make_shared<SessionPool>();
  return pool;
}

std::unique_ptr<PhysicalSession> SessionPool::Take(const std::string& key, const FileIdentity& identity) {
  std::vector<std::unique_ptr<PhysicalSession>> stale;
  std::unique_ptr<PhysicalSession> found;
  {
    std::lock_guard lock(mutex_);
    for (auto it = idle_.begin(); it != idle_.end();) {
      if (it->key != key) {
        ++it;
      } else if (!(it->identity == identity)) {
        stale.push_back(std::move(it->session));
        it = idle_.erase(it);
      } else if (!found) {
        found = std::move(it->session);
        it = idle_.erase(it);
      } else {
        ++it;
      }
    }
  }
  return found;  // `stale` closes here, outside the lock
}

void SessionPool::Give(const std::string& key, const FileIdentity& identity,
                       std::unique_ptr<PhysicalSession> session) noexcept {
  std::vector<std::unique_ptr<PhysicalSession>> closing;
  try {
    std::lock_guard lock(mutex_);
    idle_.push_front(Idle{key, identity, std::move(session)});
    size_t of_file = 0;
    size_t total = 0;
    for (auto it = idle_.begin(); it != idle_.end();) {
      const bool same = it->key == key;
      if ((same && of_file >= kIdlePerFile) || total >= kIdleTotal) {
        closing.push_back(std::move(it->session));
        it = idle_.erase(it);
        continue;
      }
      of_file += same ? 1 : 0;
      ++total;
      ++it;
    }
  } catch (...) {
    // Out of memory while keeping it: the session (if it is still ours) is simply closed.
  }
}

size_t SessionPool::IdleCount(const std::string& key) const {
  std::lock_guard lock(mutex_);
  if (key.empty()) return idle_.size();
  size_t count = 0;
  for (const auto& idle : idle_) count += idle.key == key ? 1 : 0;
  return count;
}

void SessionPool::Clear(const std::string& key) noexcept {
  std::list<Idle> closing;
  {
    std::lock_guard lock(mutex_);
    if (key.empty()) {
      closing.swap(idle_);
    } else {
      for (auto it = idle_.begin(); it != idle_.end();) {
        auto next = std::next(it);
        if (it->key == key) closing.splice(closing.end(), idle_, it);
        it = next;
      }
    }
  }
}

}  // namespace davuz::db::sqlite
