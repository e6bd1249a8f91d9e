// What every physical session shares, whichever driver made it: its number in the process, the
// isolation level it last set, and the refusal of read-only batches by default.
#include "db/driver/driver.h"

#include <atomic>

#include "db/driver/db_error.h"

namespace davuz::db {
namespace {

std::atomic<uint64_t> next_session_id{1};

}  // namespace

PhysicalSession::PhysicalSession() : id_(next_session_id.fetch_add(1, std::memory_order_relaxed)) {}

void PhysicalSession::Renumber() {
  id_ = next_session_id.fetch_add(1, std::memory_order_relaxed);
  isolation_level_.clear();
}

BatchResult PhysicalSession::ExecuteReadOnly(std::string_view, const std::vector<Variant>&, int,
                                             std::vector<TraceEntry>*) {
  throw DbError("This database driver cannot run a query so that it changes nothing; the query is refused", 0,
                "25006");
}

}  // namespace davuz::db
