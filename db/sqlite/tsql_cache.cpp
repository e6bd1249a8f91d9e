// LRU translation cache: a hash map from the batch key into a recency list; entries carry the
// schema generations they were translated against.
#include "db/sqlite/tsql_cache.h"

namespace davuz::db::sqlite {

// Serves translated programs by key and drops those whose schema has moved on. The list owns the
// entries in order of use and the map points into it, so both change together, along with the byte
// total. A stale entry is removed at lookup, so the caller translates again and inserts the
// result.
std::shared_ptr<const Program> TranslationCache::Find(std::string_view key, uint64_t main_gen, uint64_t temp_gen) {
  auto it = map_.find(key);
  if (it == map_.end()) return nullptr;
  Entry& entry = *it->second;
  if (entry.main_gen != main_gen || (entry.program->uses_temp && entry.temp_gen != temp_gen)) {
    bytes_ -= entry.bytes;
    auto list_it = it->second;
    // The map key is a view of the string inside the list node, so the map entry must go first.
    map_.erase(it);
    lru_.erase(list_it);
    return nullptr;
  }
  if (it->second != lru_.begin()) lru_.splice(lru_.begin(), lru_, it->second);
  return entry.program;
}

void TranslationCache::Insert(const std::string& key, std::shared_ptr<const Program> program, uint64_t main_gen,
                              uint64_t temp_gen) {
  auto it = map_.find(std::string_view(key));
  if (it != map_.end()) {
    bytes_ -= it->second->bytes;
    auto list_it = it->second;
    map_.erase(it);
    lru_.erase(list_it);
  }
  ++insertions_;
  size_t bytes = key.size() * 2 + program->memory + sizeof(Entry) + 64;
  if (bytes > max_bytes_) return;
  lru_.push_front(Entry{key, std::move(program), main_gen, temp_gen, bytes});
  // The view is taken from the node's own key, which stays put when the node is spliced, not from
  // the caller's string.
  map_.emplace(std::string_view(lru_.front().key), lru_.begin());
  bytes_ += bytes;
  Evict();
}

void TranslationCache::Evict() {
  while (!lru_.empty() && (map_.size() > max_entries_ || bytes_ > max_bytes_)) {
    Entry& last = lru_.back();
    bytes_ -= last.bytes;
    map_.erase(std::string_view(last.key));
    lru_.pop_back();
  }
}

}  // namespace davuz::db::sqlite
