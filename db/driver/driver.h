// The boundary between the access layer and a database driver: a physical session that runs
// batches, takes part in a transaction and reports the database system's properties.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/driver/batch_result.h"
#include "foundation/vocabulary.h"
#include "platform/transaction.h"

namespace davuz::db {

class ConnectionString;

/// One statement as issued and as the driver ran it, with when it started and how long it took.
struct TraceEntry {
  std::string issued;
  std::string translated;  ///< the same text when the driver sends statements unchanged
  std::chrono::system_clock::time_point started{};
  std::chrono::microseconds elapsed{0};
  std::string error;            ///< the database's message when the statement failed
  /// Issued but not sent: the session was at the isolation level the statement sets already.
  /// `translated` is empty then, as nothing ran.
  bool skipped = false;
  uint64_t session_id = 0;      ///< the physical session that ran it
  uint64_t connection_id = 0;   ///< the logical connection that issued it
};

/// A named property of the database system ("DBMS Name", "Multiple Results").
struct Property {
  std::string name;
  Variant value;
};

/// How a physical session is opened.
struct SessionOptions {
  /// Create the database when it does not exist (also `Mode=Create` in the connection string).
  bool create_if_missing = false;
  /// How long a writer waits for another writer's lock before it fails.
  std::chrono::milliseconds busy_timeout{60000};
};

/// One physical connection to a database. Usable from one thread at a time; implementations
/// guard themselves with a mutex all the same. As a transaction resource it commits or rolls
/// back the transaction that BeginTransaction started; outside one both do nothing.
class PhysicalSession : public platform::TransactionResource {
 public:
  PhysicalSession();
  ~PhysicalSession() override = default;
  PhysicalSession(const PhysicalSession&) = delete;
  PhysicalSession& operator=(const PhysicalSession&) = delete;

  /// Runs one batch; `params` bind the `?` markers in source order. `timeout_seconds` 0 means
  /// no limit. `trace` (may be null) receives one entry per statement run, also on failure.
  /// Failures raise db::DbError.
  virtual BatchResult Execute(std::string_view text, const std::vector<Variant>& params,
                              int timeout_seconds, std::vector<TraceEntry>* trace) = 0;

  /// Runs one batch as Execute does, so that it cannot change the database: temp tables
  /// (#name) may be made, filled and dropped, but a statement that would write anything else
  /// fails with db::DbError (SQLSTATE 25006) before it writes, and so does the batch. The
  /// queries of the ledger run this way. A driver that cannot promise it keeps this default,
  /// which refuses every batch.
  virtual BatchResult ExecuteReadOnly(std::string_view text, const std::vector<Variant>& params,
                                      int timeout_seconds, std::vector<TraceEntry>* trace);

  /// Enters transaction mode: statements keep autocommitting until the first write to a
  /// persistent table, which begins the transaction and takes the write lock; from then on
  /// everything waits for Commit or Rollback.
  virtual void BeginTransaction() = 0;
  /// True between BeginTransaction and the end of that transaction.
  virtual bool InTransaction() const = 0;

  /// Drops the named temp tables (#name) when they exist; never raises.
  virtual void DropTempTables(const std::vector<std::string>& names) noexcept = 0;

  /// The properties of the database system, read afresh.
  virtual std::vector<Property> Properties() = 0;

  /// A number that tells sessions apart in traces. A pooled handle gets a new one each time
  /// it is handed out, so that traces tell its users apart.
  uint64_t Id() const { return id_; }

  /// The isolation level the last SET TRANSACTION ISOLATION LEVEL of the session set ("READ
  /// COMMITTED"), empty when unknown. The level belongs to the session, not to a transaction.
  const std::string& IsolationLevel() const { return isolation_level_; }
  void SetIsolationLevel(std::string level) { isolation_level_ = std::move(level); }

 protected:
  /// Gives the session a new number (a pooled handle handed to its next user), who learns its
  /// isolation level afresh.
  void Renumber();

 private:
  uint64_t id_;
  std::string isolation_level_;
};

/// Makes physical sessions for one kind of database.
class Driver {
 public:
  virtual ~Driver() = default;
  /// The driver's name, as traces and messages show it ("sqlite").
  virtual std::string_view Name() const = 0;
  /// Opens a session on the database the connection string names; raises db::DbError.
  virtual std::shared_ptr<PhysicalSession> Open(const ConnectionString& connection_string,
                                                const SessionOptions& options) const = 0;
};

}  // namespace davuz::db
