// The translation cache of one handle: translated batches keyed by their text and parameter
// kinds, bounded in entries and bytes, least recently used evicted first.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "db/sqlite/tsql_program.h"

namespace davuz::db::sqlite {

/// LRU cache of translated batches.
class TranslationCache {
 public:
  TranslationCache(size_t max_entries, size_t max_bytes) : max_entries_(max_entries), max_bytes_(max_bytes) {}

  /// The program cached under `key` when it was translated against the same schema
  /// generations (temp generation only matters for programs that use temp tables).
  std::shared_ptr<const Program> Find(std::string_view key, uint64_t main_gen, uint64_t temp_gen);
  void Insert(const std::string& key, std::shared_ptr<const Program> program, uint64_t main_gen, uint64_t temp_gen);

  size_t size() const { return map_.size(); }
  size_t bytes() const { return bytes_; }
  size_t max_entries() const { return max_entries_; }
  size_t max_bytes() const { return max_bytes_; }
  /// Programs inserted since the cache was made: each is a batch that had to be translated
  /// because no cached one (nor a shape's template) fitted.
  uint64_t insertions() const { return insertions_; }

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<const Program> program;
    uint64_t main_gen;
    uint64_t temp_gen;
    size_t bytes;
  };
  void Evict();

  size_t max_entries_;
  size_t max_bytes_;
  size_t bytes_ = 0;
  uint64_t insertions_ = 0;
  std::list<Entry> lru_;  // most recent first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> map_;
};

}  // namespace davuz::db::sqlite
