// The ODBC physical session: one connection handle, batches sent as written (or through the
// dialect layer in the test runs), transactions by autocommit off and SQLEndTran, and the
// pool that keeps healthy idle connections and never takes back a broken one.
#include "db/odbc/odbc_session.h"

#include <algorithm>
#include <list>
#include <optional>
#include <mutex>
#include <utility>

#include "db/driver/call_deadline.h"
#include "db/driver/connection_string.h"
#include "db/driver/error_list.h"
#include "db/odbc/odbc_api.h"
#include "db/odbc/odbc_connection_string.h"
#include "db/odbc/odbc_dialect.h"
#include "db/odbc/odbc_read_only.h"
#include "db/sqlite/session.h"
#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"

namespace davuz::db::odbc {
namespace {

using Clock = std::chrono::steady_clock;

bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// SQL Server's number for "chosen as the deadlock victim": the server has rolled back the
// whole transaction, so nothing later in it may be committed.
constexpr int kDeadlockVictim = 1205;

// The temp tables (#name) a batch for SQL Server creates (CREATE TABLE #t, SELECT ... INTO #t)
// and drops (DROP TABLE #t), so that pooled connections never carry one to their next user.
void NoteTempTables(std::string_view text, BatchResult& result) {
  if (text.find('#') == std::string_view::npos) return;
  const std::vector<std::string> words = BatchWords(text);
  for (size_t at = 0; at < words.size(); ++at) {
    const std::string& word = words[at];
    if (word.empty() || word.front() != '#') continue;
    const bool after_table = at >= 1 && words[at - 1] == "TABLE";
    if ((after_table && at >= 2 && words[at - 2] == "CREATE") || (at >= 1 && words[at - 1] == "INTO")) {
      result.temp_tables_created.push_back(word);
    } else if (after_table && at >= 2 && words[at - 2] == "DROP") {
      result.temp_tables_dropped.push_back(word);
    }
  }
}

void Forget(std::vector<std::string>& names, const std::string& name) {
  std::erase_if(names, [&](const std::string& known) { return foundation::EqualsNoCase(known, name); });
}

class OdbcSession final : public PhysicalSession {
 public:
  OdbcSession(OdbcTarget target, Handle dbc, std::unique_ptr<DialectRunner> dialect)
      : target_(std::move(target)), dbc_(std::move(dbc)), dialect_(std::move(dialect)) {}

  ~OdbcSession() override {
    // The dialect's catalog holds statements of the SQLite handle: they go before it closes.
    // Disconnecting rolls back what a transaction left open.
    dialect_.reset();
    dbc_.Reset();
  }

  BatchResult Execute(std::string_view text, const std::vector<Variant>& params, int timeout_seconds,
                      std::vector<TraceEntry>* trace) override {
    std::lock_guard lock(mutex_);
    if (broken_) {
      throw DbError("The connection to " + target_.Where() + " was lost earlier" +
                        (in_transaction_ ? "; its transaction was rolled back on the server" : "") +
                        "; nothing more runs on it",
                    0, "08S01");
    }
    const auto started = std::chrono::system_clock::now();
    const auto start = Clock::now();
    timeout_seconds = WithinCallDeadline(timeout_seconds, start);
    try {
      BatchResult result;
      if (dialect_) {
        result = dialect_->Execute(dbc_.get(), text, params, timeout_seconds, trace, Id());
      } else {
        RunStatement(dbc_.get(), std::string(text), params, BindForms::kSqlServer, timeout_seconds, nullptr,
                     target_.password, result);
        NoteTempTables(text, result);
        if (trace) trace->push_back(Entry(text, started, start, {}));
      }
      for (const auto& name : result.temp_tables_created) {
        Forget(live_temp_, name);
        live_temp_.push_back(name);
      }
      for (const auto& name : result.temp_tables_dropped) Forget(live_temp_, name);
      return result;
    } catch (DbError& error) {
      if (!dialect_ && trace) trace->push_back(Entry(text, started, start, error.message()));
      if (in_transaction_ && error.native_error() == kDeadlockVictim) lost_ = true;
      // Drivers name a dropped link by SQLSTATE 08xxx, or (FreeTDS: "Unexpected EOF from the
      // server", HY000) only by marking the connection dead.
      if (!IsLinkFailure(error.sql_state()) && !DriverSaysDead()) throw;
      broken_ = true;
      lost_ = lost_ || in_transaction_;
      DbError lost("The connection to " + target_.Where() + " failed while the statement ran (" + error.message() +
                       (in_transaction_ ? "); the server rolls its transaction back and nothing of this call is "
                                          "committed"
                                        : "); the connection is closed and the next one opens anew"),
                   error.native_error(), IsLinkFailure(error.sql_state()) ? error.sql_state() : "08S01");
      throw lost.AddContext(std::string(text), error.translated());
    }
  }

  /// A batch of the ledger's queries: refused (SQLSTATE 25006) before anything runs when it
  /// would change more than its temp tables; otherwise run as Execute runs it. The dialect
  /// layer tells exactly, from the tables its statements write; for SQL Server the batch's
  /// words are checked, failing closed.
  BatchResult ExecuteReadOnly(std::string_view text, const std::vector<Variant>& params, int timeout_seconds,
                              std::vector<TraceEntry>* trace) override {
    if (dialect_) {
      std::lock_guard lock(mutex_);
      if (dialect_->WritesPersistent(text, params)) {
        throw DbError("A query may not change the ledger: the batch writes a table (read-only connection)", 0,
                      "25006");
      }
    } else if (const auto write = WriteBeyondTempTables(text)) {
      throw DbError("A query may not change the ledger: the batch writes beyond its temp tables (" + *write +
                        "; read-only connection)",
                    0, "25006");
    }
    return Execute(text, params, timeout_seconds, trace);
  }

  void BeginTransaction() override {
    std::lock_guard lock(mutex_);
    if (in_transaction_) return;
    if (!Ok(SQLSetConnectAttr(dbc_.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
      throw ErrorOf(SQL_HANDLE_DBC, dbc_.get(), target_.password, "Cannot begin a transaction");
    }
    in_transaction_ = true;
    lost_ = false;
  }

  bool InTransaction() const override {
    std::lock_guard lock(mutex_);
    return in_transaction_;
  }

  void Commit() override {
    std::lock_guard lock(mutex_);
    const bool was = std::exchange(in_transaction_, false);
    if (std::exchange(lost_, false)) {
      EndTransaction(SQL_ROLLBACK);
      throw ComError(foundation::err::kDbConnectFailed, kErrorSource,
                     "The transaction on " + target_.Where() +
                         " was rolled back by the server after an earlier failure; nothing of it was committed");
    }
    if (!was) return;
    if (!Ok(SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_COMMIT))) {
      const DbError error = ErrorOf(SQL_HANDLE_DBC, dbc_.get(), target_.password);
      if (IsLinkFailure(error.sql_state()) || DriverSaysDead()) broken_ = true;
      EndTransaction(SQL_ROLLBACK);
      throw ComError(foundation::err::kDbConnectFailed, kErrorSource, "COMMIT failed: " + error.message());
    }
    Autocommit();
  }

  void Rollback() override {
    std::lock_guard lock(mutex_);
    in_transaction_ = false;
    lost_ = false;
    EndTransaction(SQL_ROLLBACK);
  }

  void DropTempTables(const std::vector<std::string>& names) noexcept override {
    std::lock_guard lock(mutex_);
    DropTemp(names);
  }

  std::vector<Property> Properties() override {
    std::lock_guard lock(mutex_);
    std::vector<Property> properties;
    if (dialect_) {
      // The dialect layer answers for SQL Server: the same name and version as the embedded
      // engine, so that the component takes the same paths.
      properties.push_back({"DBMS Name", Variant(sqlite::kDbmsName)});
      properties.push_back({"DBMS Version", Variant(sqlite::kDbmsVersion)});
      properties.push_back({"Multiple Results", Variant(int32_t{1})});
    } else {
      properties.push_back({"DBMS Name", Variant(InfoText(SQL_DBMS_NAME))});
      properties.push_back({"DBMS Version", Variant(InfoText(SQL_DBMS_VER))});
      properties.push_back({"Multiple Results", Variant(int32_t{InfoText(SQL_MULT_RESULT_SETS) == "Y" ? 1 : 0})});
    }
    properties.push_back({"Provider Name", Variant(InfoText(SQL_DRIVER_NAME))});
    properties.push_back({"Provider Version", Variant(InfoText(SQL_DRIVER_VER))});
    properties.push_back({"Data Source", Variant(target_.server.empty() ? target_.dsn : target_.server)});
    properties.push_back({"Like Escape Clause", Variant(InfoText(SQL_LIKE_ESCAPE_CLAUSE) == "Y" ? "Y" : "N")});
    properties.push_back({"Integrity Enhancement Facility", Variant(InfoText(SQL_INTEGRITY) == "Y")});
    properties.push_back({"String Functions", Variant(InfoMask(SQL_STRING_FUNCTIONS))});
    properties.push_back({"Numeric Functions", Variant(InfoMask(SQL_NUMERIC_FUNCTIONS))});
    properties.push_back({"System Functions", Variant(InfoMask(SQL_SYSTEM_FUNCTIONS))});
    properties.push_back({"Time/Date Functions", Variant(InfoMask(SQL_TIMEDATE_FUNCTIONS))});
    return properties;
  }

  /// Makes the idle connection fit for its next user; false when it must be closed instead:
  /// its link failed, a transaction is open, or a temp table would survive.
  bool ResetForReuse() noexcept {
    std::lock_guard lock(mutex_);
    if (broken_ || in_transaction_ || lost_) return false;
    if (!live_temp_.empty()) {
      DropTemp(std::vector<std::string>(live_temp_));
      if (!live_temp_.empty()) return false;
    }
    if (dialect_) {
      dialect_->ResetForReuse();
      return true;
    }
    try {
      // SQL Server keeps a session's isolation level: the next user starts from the default.
      BatchResult ignored;
      RunStatement(dbc_.get(), "SET TRANSACTION ISOLATION LEVEL READ COMMITTED", {}, BindForms::kSqlServer, 0,
                   nullptr, target_.password, ignored);
    } catch (...) {
      return false;
    }
    return true;
  }

  /// True when the driver knows the link is gone (a server restart while the connection idled).
  bool IsDead() noexcept {
    std::lock_guard lock(mutex_);
    if (dialect_ && !dialect_->SameFileAsOpened()) return true;
    return broken_ || DriverSaysDead();
  }

  /// Hands the idle connection to its next user under a new trace number.
  void Checkout() {
    std::lock_guard lock(mutex_);
    Renumber();
  }

 private:
  TraceEntry Entry(std::string_view text, std::chrono::system_clock::time_point started, Clock::time_point start,
                   const std::string& error) const {
    return TraceOf(std::string(text), std::string(text), started, start, error, Id());
  }

  // The statement's time-out in whole seconds (ODBC's unit), no later than the deadline a host
  // set for this thread's call; a deadline already passed fails the statement before it runs.
  static int WithinCallDeadline(int timeout_seconds, Clock::time_point now) {
    const std::optional<Clock::time_point> deadline = ScopedCallDeadline::Current();
    if (!deadline) return timeout_seconds;
    if (*deadline <= now) throw DbError("Query timeout expired", 0, "HYT00");
    const auto left = std::chrono::ceil<std::chrono::seconds>(*deadline - now).count();
    const int seconds = static_cast<int>(std::min<long long>(left, 86400));
    return timeout_seconds > 0 ? std::min(timeout_seconds, seconds) : seconds;
  }

  // True when the driver knows the link is gone.
  bool DriverSaysDead() noexcept {
    SQLUINTEGER dead = SQL_CD_FALSE;
    return Ok(SQLGetConnectAttr(dbc_.get(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) && dead == SQL_CD_TRUE;
  }

  void DropTemp(const std::vector<std::string>& names) noexcept {
    for (const auto& name : names) {
      if (broken_) return;
      if (dialect_) {
        dialect_->DropTempTable(dbc_.get(), name);
        Forget(live_temp_, name);
        continue;
      }
      try {
        // The name is a #name the component's own batch created (letters, digits, _ # @ $).
        std::string literal;
        for (char c : name) literal += c == '\'' ? std::string("''") : std::string(1, c);
        BatchResult ignored;
        RunStatement(dbc_.get(), "IF OBJECT_ID('tempdb.." + literal + "') IS NOT NULL DROP TABLE " + name, {},
                     BindForms::kSqlServer, 0, nullptr, target_.password, ignored);
        Forget(live_temp_, name);
      } catch (...) {
        // A table that cannot be dropped dies with the connection; closing must not fail.
      }
    }
  }

  void EndTransaction(SQLSMALLINT how) noexcept {
    if (broken_) return;
    if (!Ok(SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), how))) broken_ = true;
    Autocommit();
  }

  void Autocommit() noexcept {
    if (!Ok(SQLSetConnectAttr(dbc_.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0))) {
      broken_ = true;
    }
  }

  std::string InfoText(SQLUSMALLINT what) {
    SQLWCHAR buffer[256] = {};
    SQLSMALLINT bytes = 0;
    if (!Ok(SQLGetInfoW(dbc_.get(), what, buffer, sizeof(buffer), &bytes))) return "";
    const size_t units = std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(bytes, 0)) / sizeof(SQLWCHAR),
                                          std::size(buffer) - 1);
    return Narrow(buffer, units);
  }

  int32_t InfoMask(SQLUSMALLINT what) {
    SQLUINTEGER mask = 0;
    if (!Ok(SQLGetInfoW(dbc_.get(), what, &mask, sizeof(mask), nullptr))) return 0;
    return static_cast<int32_t>(mask);
  }

  mutable std::mutex mutex_;
  OdbcTarget target_;
  Handle dbc_;
  std::unique_ptr<DialectRunner> dialect_;
  bool in_transaction_ = false;
  bool broken_ = false;  ///< the link failed: never used again, never pooled
  bool lost_ = false;    ///< the server rolled the open transaction back
  std::vector<std::string> live_temp_;
};

// Idle connections by ODBC connection string, most recently returned first.
class Pool {
 public:
  static constexpr size_t kIdlePerKey = 8;
  static constexpr size_t kIdleTotal = 32;

  static const std::shared_ptr<Pool>& Shared() {
    static const std::shared_ptr<Pool> pool = std::make_shared<Pool>();
    return pool;
  }

  std::unique_ptr<OdbcSession> Take(const std::string& key) {
    std::lock_guard lock(mutex_);
    for (auto it = idle_.begin(); it != idle_.end(); ++it) {
      if (it->first != key) continue;
      std::unique_ptr<OdbcSession> session = std::move(it->second);
      idle_.erase(it);
      return session;
    }
    return nullptr;
  }

  void Give(const std::string& key, std::unique_ptr<OdbcSession> session) noexcept {
    std::list<std::pair<std::string, std::unique_ptr<OdbcSession>>> closing;
    try {
      std::lock_guard lock(mutex_);
      idle_.emplace_front(key, std::move(session));
      size_t of_key = 0;
      size_t total = 0;
      for (auto it = idle_.begin(); it != idle_.end();) {
        const bool same = it->first == key;
        if ((same && of_key >= kIdlePerKey) || total >= kIdleTotal) {
          auto next = std::next(it);
          closing.splice(closing.end(), idle_, it);
          it = next;
          continue;
        }
        of_key += same ? 1 : 0;
        ++total;
        ++it;
      }
    } catch (...) {
      // Out of memory while keeping it: the connection is closed instead.
    }
  }

  size_t Count() const {
    std::lock_guard lock(mutex_);
    return idle_.size();
  }

  void Clear() noexcept {
    std::list<std::pair<std::string, std::unique_ptr<OdbcSession>>> closing;
    std::lock_guard lock(mutex_);
    closing.swap(idle_);
  }

 private:
  mutable std::mutex mutex_;
  std::list<std::pair<std::string, std::unique_ptr<OdbcSession>>> idle_;
};

// The deleter of a pooled session: back to the pool when it cleans up, closed otherwise.
struct ReturnToPool {
  std::weak_ptr<Pool> pool;
  std::string key;
  void operator()(OdbcSession* session) const noexcept {
    std::unique_ptr<OdbcSession> owned(session);
    const auto shared = pool.lock();
    if (!shared || !owned->ResetForReuse()) return;
    shared->Give(key, std::move(owned));
  }
};

std::unique_ptr<OdbcSession> Connect(const OdbcTarget& target) {
  Handle dbc(SQL_HANDLE_DBC, Environment());
  SQLSetConnectAttr(dbc.get(), SQL_ATTR_LOGIN_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(target.login_timeout.count())), 0);
  auto wide = Wide(target.text);
  SQLWCHAR completed[1024];
  SQLSMALLINT completed_length = 0;
  const SQLRETURN rc = SQLDriverConnectW(dbc.get(), nullptr, wide.data(), static_cast<SQLSMALLINT>(wide.size()),
                                         completed, static_cast<SQLSMALLINT>(std::size(completed)), &completed_length,
                                         SQL_DRIVER_NOPROMPT);
  if (!Ok(rc)) {
    const std::string through = target.driver.empty() ? "" : " through the ODBC driver '" + target.driver + "'";
    DbError error = ErrorOf(SQL_HANDLE_DBC, dbc.get(), target.password, "Cannot connect to " + target.Where() + through);
    throw DbError(error.message(), error.native_error(), error.sql_state() == "HY000" ? "08001" : error.sql_state());
  }
  dbc.MarkConnected();
  std::unique_ptr<DialectRunner> dialect;
  if (target.test_dialect) dialect = DialectRunner::Attach(dbc.get());
  return std::make_unique<OdbcSession>(target, std::move(dbc), std::move(dialect));
}

}  // namespace

std::shared_ptr<PhysicalSession> OdbcDriver::Open(const ConnectionString& connection_string,
                                                  const SessionOptions&) const {
  const OdbcTarget target = MapConnectionString(connection_string);
  Environment();  // made before the pool, so that it outlives the pool's last close at exit
  const std::shared_ptr<Pool>& pool = Pool::Shared();
  // An idle connection whose server went away meanwhile is closed, and the next one tried.
  while (std::unique_ptr<OdbcSession> idle = pool->Take(target.text)) {
    if (idle->IsDead()) continue;
    idle->Checkout();
    return std::shared_ptr<OdbcSession>(idle.release(), ReturnToPool{pool, target.text});
  }
  return std::shared_ptr<OdbcSession>(Connect(target).release(), ReturnToPool{pool, target.text});
}

size_t IdleConnectionCount() { return Pool::Shared()->Count(); }

void CloseIdleConnections() { Pool::Shared()->Clear(); }

}  // namespace davuz::db::odbc
