// The SQLite physical session: WAL mode, writers that wait instead of failing, BEGIN IMMEDIATE at
// the first persistent write, and every batch run through the T-SQL engine under one mutex.
#include "db/sqlite/session.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "db/driver/call_deadline.h"
#include "db/driver/connection_string.h"
#include "db/driver/db_error.h"
#include "db/driver/error_list.h"
#include "db/sqlite/ledger_format.h"
#include "db/sqlite/session_pool.h"
#include "db/sqlite/tsql_engine_impl.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"

namespace davuz::db::sqlite {
namespace {

using Clock = std::chrono::steady_clock;

// The functions the dialect translates, as ODBC's scalar-function bit masks.
constexpr int32_t kStringFunctions = 0x1 | 0x10 | 0x1000;  // CONCAT (+), LENGTH (len), UCASE (upper)
constexpr int32_t kNumericFunctions = 0x1 | 0x1000;        // ABS, SIGN
constexpr int32_t kSystemFunctions = 0x4;                  // IFNULL (isnull)
constexpr int32_t kDateTimeFunctions = 0;                  // none
constexpr int32_t kMultipleResultsSupported = 1;           // several result sets per batch

// Which sessions hold the write lock of which database file, and on which thread. A thread that
// holds it in one transaction and then writes the same file through another session (an
// independent transaction, an object outside the context) would wait for itself until the busy
// timeout; the registry lets that fail at once with a message that says why.
class WriterRegistry {
 public:
  void Add(const std::string& file, const void* session) {
    if (file.empty()) return;
    std::lock_guard lock(mutex_);
    holders_.push_back(Holder{file, session, std::this_thread::get_id()});
  }
  void Remove(const void* session) {
    std::lock_guard lock(mutex_);
    std::erase_if(holders_, [&](const Holder& holder) { return holder.session == session; });
  }
  bool HeldByThisThreadElsewhere(const std::string& file, const void* session) {
    if (file.empty()) return false;
    std::lock_guard lock(mutex_);
    const auto me = std::this_thread::get_id();
    return std::any_of(holders_.begin(), holders_.end(), [&](const Holder& holder) {
      return holder.file == file && holder.session != session && holder.thread == me;
    });
  }

 private:
  struct Holder {
    std::string file;
    const void* session;
    std::thread::id thread;
  };
  std::mutex mutex_;
  std::vector<Holder> holders_;
};

WriterRegistry& Writers() {
  static WriterRegistry registry;
  return registry;
}

constexpr const char* kReadOnlyMessage =
    "A query may not change the database: the batch runs read-only and would write a table "
    "other than its temp tables";

constexpr const char* kSelfWaitMessage =
    "This thread already holds the write lock of this database in another transaction; a second "
    "session writing it from the same thread would wait for itself";

// The key under which a file's writers are registered: its canonical path ("" for memory).
std::string FileKey(const std::string& path) {
  if (path == ":memory:" || path.empty()) return "";
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : canonical.string();
}

struct HandleCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, HandleCloser>;

std::string SqlStateOf(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "HYT00";
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
      return "08001";
    case SQLITE_CONSTRAINT:
      return "23000";
    case SQLITE_INTERRUPT:
      return "HY008";
    default:
      return "HY000";
  }
}

DbError ErrorOfHandle(sqlite3* db, int code, std::string_view what) {
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  if (!what.empty()) message = std::string(what) + ": " + message;
  return DbError(std::move(message), code, SqlStateOf(code));
}

class Session final : public PhysicalSession, private WriteObserver {
 public:
  Session(std::string path, Handle db, SessionOptions options)
      : path_(std::move(path)), file_key_(FileKey(path_)), db_(std::move(db)), options_(options) {
    sqlite3_extended_result_codes(db_.get(), 1);
    sqlite3_busy_handler(db_.get(), &Session::OnBusy, this);
    // WAL: readers never wait for the writer and see the last commit. An in-memory database
    // answers "memory", which is as good for its single handle.
    RunSimple("PRAGMA journal_mode=WAL");
    engine_ = std::make_unique<TsqlEngineImpl>(db_.get());
    sqlite::EnsureLedgerFormat(db_.get());  // an older ledger is upgraded or refused, never misread
  }

  ~Session() override {
    // Closing the handle rolls back an unfinished transaction; the engine goes first because
    // it holds prepared statements of the handle.
    engine_.reset();
    Writers().Remove(this);
  }

  db::BatchResult Execute(std::string_view text, const std::vector<Variant>& params,
                          int timeout_seconds, std::vector<db::TraceEntry>* trace) override {
    std::lock_guard lock(mutex_);
    return Run(text, params, timeout_seconds, trace);
  }

  // The engine tells the session before the first statement of a batch that writes anything
  // but a temp table (SQLite's own authorizer sees every such write when the statement is
  // prepared): a read-only batch fails there, before that statement runs.
  db::BatchResult ExecuteReadOnly(std::string_view text, const std::vector<Variant>& params,
                                  int timeout_seconds, std::vector<db::TraceEntry>* trace) override {
    std::lock_guard lock(mutex_);
    read_only_batch_ = true;
    struct EndOfBatch {
      bool& flag;
      ~EndOfBatch() { flag = false; }
    } end_of_batch{read_only_batch_};
    return Run(text, params, timeout_seconds, trace);
  }

 private:
  db::BatchResult Run(std::string_view text, const std::vector<Variant>& params, int timeout_seconds,
                      std::vector<db::TraceEntry>* trace) {
    std::vector<sqlite::TraceEntry> engine_trace;
    // Only the trace tells when a batch started and how long it took.
    std::chrono::system_clock::time_point started{};
    Clock::time_point start{};
    if (trace) {
      started = std::chrono::system_clock::now();
      start = Clock::now();
    }
    TimeoutGuard timeout(*this, timeout_seconds);
    // Temp tables are the #names of T-SQL: a batch without '#' creates none.
    if (text.find('#') != std::string_view::npos) may_have_temp_ = true;
    try {
      sqlite::BatchResult result =
          engine_->Execute(text, params, this, trace ? &engine_trace : nullptr);
      CheckTransactionStillOpen();
      if (trace) AppendTrace(text, engine_trace, started, Clock::now() - start, *trace);
      return result;
    } catch (DbError& error) {
      NoteHandleFailure();
      CheckTransactionStillOpen();
      if (self_wait_) {
        DbError self_wait_error(kSelfWaitMessage, SQLITE_BUSY, "HYT00");
        self_wait_error.AddContext(error.issued(), error.translated());
        if (trace) FailureTrace(text, engine_trace, self_wait_error, started, Clock::now() - start, *trace);
        throw self_wait_error;
      }
      if (timed_out_) {
        DbError timeout_error("Query timeout expired", SQLITE_INTERRUPT, "HYT00");
        timeout_error.AddContext(error.issued(), error.translated());
        if (trace) FailureTrace(text, engine_trace, timeout_error, started, Clock::now() - start, *trace);
        throw timeout_error;
      }
      if (trace) FailureTrace(text, engine_trace, error, started, Clock::now() - start, *trace);
      throw;
    } catch (...) {
      broken_ = true;  // memory or a foreign error in the middle of a batch: never reuse it
      throw;
    }
  }

 public:

  void BeginTransaction() override {
    std::lock_guard lock(mutex_);
    if (state_ == State::kNone) {
      state_ = State::kPending;
      lost_ = false;
    }
  }

  bool InTransaction() const override {
    std::lock_guard lock(mutex_);
    return state_ != State::kNone;
  }

  void Commit() override {
    std::lock_guard lock(mutex_);
    const State state = std::exchange(state_, State::kNone);
    if (std::exchange(lost_, false)) {
      // Writes after the loss ran in a transaction of their own: it cannot commit either, and
      // left open it would hold the write lock for as long as a connection keeps the session.
      RollbackOpenTransaction();
      throw ComError(foundation::err::kDbConnectFailed, kErrorSource,
                     "The database rolled the transaction back after an earlier error; nothing "
                     "of it was committed");
    }
    if (state != State::kActive) return;
    try {
      RunSimple("COMMIT");
      Writers().Remove(this);
    } catch (const DbError& error) {
      broken_ = true;
      sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      Writers().Remove(this);
      throw ComError(foundation::err::kDbConnectFailed, kErrorSource, "COMMIT failed: " + error.message());
    }
  }

  void Rollback() override {
    std::lock_guard lock(mutex_);
    state_ = State::kNone;
    lost_ = false;
    RollbackOpenTransaction();
  }

  void DropTempTables(const std::vector<std::string>& names) noexcept override {
    std::lock_guard lock(mutex_);
    for (const auto& name : names) {
      try {
        engine_->DropTempTable(name);
      } catch (...) {
        // A table that cannot be dropped dies with the handle; closing must not fail.
      }
    }
  }

  std::vector<Property> Properties() override {
    std::lock_guard lock(mutex_);
    return {
        {"DBMS Name", Variant(kDbmsName)},
        {"DBMS Version", Variant(kDbmsVersion)},
        {"Provider Name", Variant("davuz.db.sqlite")},
        {"Provider Version", Variant(sqlite3_libversion())},
        {"Data Source", Variant(path_)},
        {"Multiple Results", Variant(kMultipleResultsSupported)},
        {"Like Escape Clause", Variant("Y")},
        {"Integrity Enhancement Facility", Variant(true)},
        {"String Functions", Variant(kStringFunctions)},
        {"Numeric Functions", Variant(kNumericFunctions)},
        {"System Functions", Variant(kSystemFunctions)},
        {"Time/Date Functions", Variant(kDateTimeFunctions)},
    };
  }

  /// Makes the idle handle fit for its next user; false when it must be closed instead: it
  /// failed, a transaction or statement is still open, or temp objects would survive.
  bool ResetForReuse() noexcept {
    std::lock_guard lock(mutex_);
    if (broken_ || state_ != State::kNone || lost_) return false;
    sqlite3* db = db_.get();
    if (!sqlite3_get_autocommit(db) || HasBusyStatement()) return false;
    try {
      // A physical connection's temp tables die with it: the next user must not find them.
      if (may_have_temp_ && HasTempObjects()) {
        engine_->DropTempTables();
        if (HasTempObjects()) return false;  // a temp view or trigger: not worth dropping
      }
      may_have_temp_ = false;
    } catch (...) {
      return false;
    }
    sqlite3_set_last_insert_rowid(db, 0);
    engine_->ResetForReuse();
    Writers().Remove(this);
    return true;
  }

  /// Hands the idle handle to a new user with that user's options and a new trace number.
  void Checkout(const SessionOptions& options) {
    std::lock_guard lock(mutex_);
    options_ = options;
    timed_out_ = false;
    self_wait_ = false;
    Renumber();
  }

  SessionStats Stats() const {
    std::lock_guard lock(mutex_);
    return SessionStats{db_.get(), engine_->cache().insertions(), engine_->cache().size()};
  }

 private:
  enum class State { kNone, kPending, kActive };

  // True when a statement of the handle is still stepping (kept prepared ones are reset).
  bool HasBusyStatement() {
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db_.get(), nullptr); stmt; stmt = sqlite3_next_stmt(db_.get(), stmt)) {
      if (sqlite3_stmt_busy(stmt)) return true;
    }
    return false;
  }

  // True when the handle has a temp table, view, index or trigger.
  bool HasTempObjects() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_.get(), "SELECT 1 FROM temp.sqlite_master LIMIT 1", -1, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      throw DbError("cannot read the temp schema", SQLITE_ERROR, "HY000");
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw DbError("cannot read the temp schema", rc, "HY000");
    return rc == SQLITE_ROW;
  }

  // Failures after which the handle's state is in doubt (I/O, corruption, memory, a file that
  // moved): the session still answers its user, but it is closed rather than pooled.
  void NoteHandleFailure() {
    switch (sqlite3_errcode(db_.get()) & 0xff) {
      case SQLITE_NOMEM: case SQLITE_READONLY: case SQLITE_IOERR: case SQLITE_CORRUPT:
      case SQLITE_FULL: case SQLITE_CANTOPEN: case SQLITE_PROTOCOL: case SQLITE_NOTADB:
        broken_ = true;
        break;
      default:
        break;
    }
  }

  // Arms the deadline of a batch: the command time-out or the call's deadline, whichever
  // comes first. The progress handler that interrupts a statement once it passes is installed
  // at the first batch with a deadline and stays: it does nothing while none is armed, and
  // batches with and without a time-out take turns on one connection.
  class TimeoutGuard {
   public:
    TimeoutGuard(Session& session, int timeout_seconds) : session_(session) {
      session_.timed_out_ = false;
      session_.self_wait_ = false;
      session_.deadline_armed_ = false;
      std::optional<Clock::time_point> deadline = db::ScopedCallDeadline::Current();
      if (timeout_seconds > 0) {
        const auto own = Clock::now() + std::chrono::seconds(timeout_seconds);
        if (!deadline || own < *deadline) deadline = own;
      }
      if (!deadline) return;
      session_.deadline_ = *deadline;
      session_.deadline_armed_ = true;
      if (!session_.progress_handler_set_) {
        sqlite3_progress_handler(session_.db_.get(), 1000, &Session::OnProgress, &session_);
        session_.progress_handler_set_ = true;
      }
    }
    ~TimeoutGuard() { session_.deadline_armed_ = false; }
    TimeoutGuard(const TimeoutGuard&) = delete;
    TimeoutGuard& operator=(const TimeoutGuard&) = delete;

   private:
    Session& session_;
  };

  // The engine calls this (with mutex_ held by Execute) before the first statement of a
  // batch that writes a persistent table.
  void BeforePersistentWrite() override {
    if (read_only_batch_) throw DbError(kReadOnlyMessage, SQLITE_READONLY, "25006");
    if (state_ != State::kPending) return;
    if (Writers().HeldByThisThreadElsewhere(file_key_, this)) {
      self_wait_ = true;
      throw DbError(kSelfWaitMessage, SQLITE_BUSY, "HYT00");
    }
    BeginImmediate();
    state_ = State::kActive;
    Writers().Add(file_key_, this);
  }

  // BEGIN IMMEDIATE takes the write lock at once, so a save queues behind another save here
  // instead of failing later on a stale snapshot. The busy handler waits; SQLite returns BUSY
  // without calling it in a few cases (a WAL restart in progress), which the loop covers.
  void BeginImmediate() {
    const auto start = Clock::now();
    for (int attempt = 0;; ++attempt) {
      const int rc = sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) return;
      if ((rc & 0xff) == SQLITE_BUSY && !timed_out_ && !self_wait_ &&
          Clock::now() - start < options_.busy_timeout) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempt + 1, 20)));
        continue;
      }
      if (self_wait_) throw DbError(kSelfWaitMessage, rc, "HYT00");
      if ((rc & 0xff) == SQLITE_BUSY && !timed_out_) {
        throw DbError("Another writer held the database for longer than the busy timeout (" +
                          std::to_string(options_.busy_timeout.count()) + " ms)",
                      rc, "HYT00");
      }
      throw ErrorOfHandle(db_.get(), rc, "BEGIN IMMEDIATE");
    }
  }

  // Runs a statement of the session itself (not the component's), retrying while busy.
  void RunSimple(const char* sql) {
    const auto start = Clock::now();
    for (int attempt = 0;; ++attempt) {
      const int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) return;
      if ((rc & 0xff) == SQLITE_BUSY && Clock::now() - start < options_.busy_timeout) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempt + 1, 20)));
        continue;
      }
      throw ErrorOfHandle(db_.get(), rc, sql);
    }
  }

  // Ends whatever transaction the handle still has open (only the session begins one) and
  // gives up the write lock.
  void RollbackOpenTransaction() {
    if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    Writers().Remove(this);
  }

  // Some errors (disk full, I/O, an interrupted write) make SQLite roll the whole transaction
  // back on its own. The session then must not let the caller believe a later COMMIT kept
  // anything.
  void CheckTransactionStillOpen() {
    if (state_ == State::kActive && sqlite3_get_autocommit(db_.get())) {
      state_ = State::kPending;
      lost_ = true;
      Writers().Remove(this);
    }
  }

  static int OnBusy(void* self, int count) {
    auto* session = static_cast<Session*>(self);
    const auto now = Clock::now();
    if (count == 0) {
      session->wait_start_ = now;
      if (Writers().HeldByThisThreadElsewhere(session->file_key_, session)) {
        session->self_wait_ = true;
        return 0;
      }
    }
    if (session->deadline_armed_ && now >= session->deadline_) {
      session->timed_out_ = true;  // the command time-out covers the wait for the lock too
      return 0;
    }
    if (now - session->wait_start_ >= session->options_.busy_timeout) return 0;
    // Short sleeps first: the other writer's save usually ends within milliseconds.
    const int ms = count < 10 ? 1 : count < 40 ? 5 : 20;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 1;
  }

  static int OnProgress(void* self) {
    auto* session = static_cast<Session*>(self);
    if (!session->deadline_armed_ || Clock::now() < session->deadline_) return 0;
    session->timed_out_ = true;
    return 1;
  }

  db::TraceEntry MakeEntry(std::string issued, std::string translated,
                       std::chrono::system_clock::time_point started,
                       std::chrono::microseconds elapsed) const {
    db::TraceEntry entry;
    entry.issued = std::move(issued);
    entry.translated = std::move(translated);
    entry.started = started;
    entry.elapsed = elapsed;
    entry.session_id = Id();
    return entry;
  }

  // Moves the engine's entries (one per statement run) into the session's trace.
  void MoveEngineTrace(std::vector<sqlite::TraceEntry>& engine_trace,
                       std::chrono::system_clock::time_point started,
                       std::vector<db::TraceEntry>& trace) const {
    auto at = started;
    for (auto& item : engine_trace) {
      trace.push_back(MakeEntry(std::move(item.issued), std::move(item.translated), at, item.elapsed));
      at += std::chrono::duration_cast<std::chrono::system_clock::duration>(item.elapsed);
    }
  }

  void AppendTrace(std::string_view text, std::vector<sqlite::TraceEntry>& engine_trace,
                   std::chrono::system_clock::time_point started, Clock::duration elapsed,
                   std::vector<db::TraceEntry>& trace) const {
    if (engine_trace.empty()) {
      // The engine reported no statement: the batch ran as it was written.
      trace.push_back(MakeEntry(std::string(text), std::string(text), started,
                                std::chrono::duration_cast<std::chrono::microseconds>(elapsed)));
      return;
    }
    MoveEngineTrace(engine_trace, started, trace);
  }

  // The statements that ran before the failure, then the failing one with the error.
  void FailureTrace(std::string_view text, std::vector<sqlite::TraceEntry>& engine_trace,
                    const DbError& error, std::chrono::system_clock::time_point started,
                    Clock::duration elapsed, std::vector<db::TraceEntry>& trace) const {
    const size_t first = trace.size();
    MoveEngineTrace(engine_trace, started, trace);
    const bool engine_listed_it =
        trace.size() > first && !error.issued().empty() && trace.back().issued == error.issued();
    if (!engine_listed_it) {
      const bool named = !error.issued().empty();
      trace.push_back(MakeEntry(named ? error.issued() : std::string(text), error.translated(),
                                started,
                                std::chrono::duration_cast<std::chrono::microseconds>(elapsed)));
    }
    trace.back().error = error.message();
  }

  mutable std::mutex mutex_;
  std::string path_;
  std::string file_key_;
  Handle db_;
  SessionOptions options_;
  std::unique_ptr<TsqlEngineImpl> engine_;
  State state_ = State::kNone;
  bool lost_ = false;
  bool broken_ = false;  ///< failed in a way that rules out reuse
  bool may_have_temp_ = false;  ///< a batch since the checkout named a #table
  Clock::time_point wait_start_{};
  Clock::time_point deadline_{};
  bool deadline_armed_ = false;
  bool progress_handler_set_ = false;  ///< OnProgress is installed on the handle
  bool timed_out_ = false;
  bool self_wait_ = false;  ///< the last lock wait was for this thread's own other session
  bool read_only_batch_ = false;  ///< the batch running may write temp tables only
};

}  // namespace

namespace {

// Opens a new handle on `path` and sets the session up on it.
std::unique_ptr<Session> OpenHandle(const std::string& path, const SessionOptions& options) {
  const int flags = SQLITE_OPEN_READWRITE | (options.create_if_missing ? SQLITE_OPEN_CREATE : 0);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Handle db(raw);
  if (rc != SQLITE_OK) {
    throw ErrorOfHandle(db.get(), rc, "Cannot open the database '" + path + "'");
  }
  try {
    return std::make_unique<Session>(path, std::move(db), options);
  } catch (const DbError& error) {
    // A file that is no database fails at its first statement, inside the session's set-up.
    throw DbError("Cannot open the database '" + path + "': " + error.message(),
                  error.native_error(), (error.native_error() & 0xff) == SQLITE_NOTADB ? "08001" : error.sql_state());
  }
}

// The deleter of a file session: when its last user lets go, the handle goes back to the pool
// if it cleans up (no transaction, no statement, no temp table), and is closed otherwise.
struct ReturnToPool {
  std::weak_ptr<SessionPool> pool;
  std::string key;
  FileIdentity identity;
  void operator()(Session* session) const noexcept {
    std::unique_ptr<Session> owned(session);
    const auto shared = pool.lock();
    if (!shared || !owned->ResetForReuse()) return;
    shared->Give(key, identity, std::move(owned));
  }
};

std::shared_ptr<PhysicalSession> Pooled(std::unique_ptr<Session> session, const std::shared_ptr<SessionPool>& pool,
                                        const std::string& key, const FileIdentity& identity) {
  return std::shared_ptr<Session>(session.release(), ReturnToPool{pool, key, identity});
}

}  // namespace

std::shared_ptr<PhysicalSession> OpenSession(const std::string& path, const SessionOptions& options) {
  if (path.empty()) throw DbError("The connection string names no Data Source", SQLITE_CANTOPEN, "08001");
  // Each open of ":memory:" is a database of its own: never pooled.
  if (path == ":memory:") return std::shared_ptr<PhysicalSession>(OpenHandle(path, options));
  if (!options.create_if_missing) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      throw DbError("Cannot open the database '" + path +
                        "': the file does not exist (Mode=Create in the connection string creates it)",
                    SQLITE_CANTOPEN, "08001");
    }
  }
  Writers();  // made before the pool, so that it outlives the pool's last close at exit
  const std::shared_ptr<SessionPool>& pool = SessionPool::Shared();
  const std::string key = FileKey(path);
  FileIdentity identity;
  if (IdentityOf(path, identity)) {
    if (std::unique_ptr<PhysicalSession> idle = pool->Take(key, identity)) {
      // Only sessions of this file type are ever given to the pool.
      std::unique_ptr<Session> session(static_cast<Session*>(idle.release()));
      session->Checkout(options);
      return Pooled(std::move(session), pool, key, identity);
    }
  }
  std::unique_ptr<Session> session = OpenHandle(path, options);
  if (!IdentityOf(path, identity)) return std::shared_ptr<PhysicalSession>(std::move(session));
  return Pooled(std::move(session), pool, key, identity);
}

SessionStats StatsOf(const PhysicalSession& session) {
  if (const auto* sqlite_session = dynamic_cast<const Session*>(&session)) return sqlite_session->Stats();
  return {};
}

size_t IdleSessionCount(const std::string& path) {
  return SessionPool::Shared()->IdleCount(path.empty() ? std::string() : FileKey(path));
}

void CloseIdleSessions(const std::string& path) {
  SessionPool::Shared()->Clear(path.empty() ? std::string() : FileKey(path));
}

std::shared_ptr<PhysicalSession> SqliteDriver::Open(const ConnectionString& connection_string,
                                                    const SessionOptions& options) const {
  SessionOptions effective = options;
  if (connection_string.WantsCreate()) effective.create_if_missing = true;
  if (auto busy = connection_string.Get("Busy Timeout")) {
    try {
      size_t used = 0;
      const long long ms = std::stoll(*busy, &used);
      if (used != busy->size() || ms < 0) throw std::invalid_argument("busy");
      effective.busy_timeout = std::chrono::milliseconds(ms);
    } catch (const std::exception&) {
      throw DbError("Busy Timeout must be a number of milliseconds, not '" + *busy + "'", 0, "08001");
    }
  }
  return OpenSession(connection_string.DataSource(), effective);
}

}  // namespace davuz::db::sqlite
