// The ADO-shaped connection: runs T-SQL batches into client-side recordsets with the error list,
// properties and statement trace; inside a transaction, a logical connection on its one session.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/driver/driver.h"
#include "db/driver/error_list.h"
#include "db/property_list.h"
#include "foundation/object.h"
#include "foundation/vocabulary.h"

namespace davuz::platform {
class Transaction;
}

namespace davuz::db {

class Connection;
using ConnectionPtr = std::shared_ptr<Connection>;

/// ADO's connection states and cursor locations.
inline constexpr int kStateClosed = 0;
inline constexpr int kStateOpen = 1;
inline constexpr int kUseServer = 2;
inline constexpr int kUseClient = 3;

/// Choices of an Open beyond the connection string.
struct OpenOptions {
  /// Create the database when it does not exist (as `Mode=Create` does).
  bool create_if_missing = false;
  /// How long a writer waits for another writer; the driver's default (60 s) when unset.
  std::optional<std::chrono::milliseconds> busy_timeout;
  /// Every batch of the connection runs read-only (PhysicalSession::ExecuteReadOnly): it may
  /// use temp tables but fails before it writes anything else. Inside a transaction the
  /// connection still shares the transaction's session and sees its writes.
  bool read_only = false;
};

/// A connection. Outside a transaction each Open is a physical connection of its own, and its
/// temp tables die when it closes (an idle handle may be reused from a pool, never with a temp
/// table or an open transaction). Inside one, every Open with the same connection string is
/// a logical connection on the transaction's single physical session: all of them see each
/// other's writes at once, others see them at commit; the temp tables a logical connection
/// created are dropped when it closes. Used from one thread at a time.
class Connection : public foundation::Object {
 public:
  static ConnectionPtr Create() { return std::make_shared<Connection>(); }
  Connection();
  ~Connection() override;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  std::string TypeName() const override { return "Connection"; }

  /// Opens the database `connection_string` names (`Provider=SQLite;Data Source=<path>`).
  /// With an unfinished `transaction`, joins (or starts and enlists) the transaction's session
  /// for that connection string. Failures fill Errors and raise ComError 0x80004005.
  void Open(std::string_view connection_string, platform::Transaction* transaction = nullptr,
            const OpenOptions& options = {});
  /// The same, keeping the string the caller hands over (a data source's connections).
  void Open(std::string&& connection_string, platform::Transaction* transaction = nullptr,
            const OpenOptions& options = {});
  void Open(const char* connection_string, platform::Transaction* transaction = nullptr,
            const OpenOptions& options = {}) {
    Open(std::string_view(connection_string), transaction, options);
  }
  /// Closes; a closed connection may be opened again. Never raises.
  void Close() noexcept;
  /// kStateOpen or kStateClosed.
  int State() const { return session_ ? kStateOpen : kStateClosed; }
  bool IsOpen() const { return session_ != nullptr; }
  /// The connection string of the last Open.
  const std::string& ConnectionString() const { return connection_string_; }
  /// True when this is a logical connection of a transaction.
  bool IsInTransaction() const { return transactional_; }
  /// True when the connection was opened read-only (OpenOptions::read_only).
  bool IsReadOnly() const { return read_only_; }

  /// Runs a batch. Returns its first result set with columns as a client-side recordset that
  /// keeps this connection alive, or a closed recordset when the batch returned none; further
  /// result sets wait for NextRecordset. A database error fills Errors and raises ComError
  /// 0x80040E14 with the database's message.
  foundation::RecordsetPtr Execute(std::string_view text);
  /// The same, also giving the rows affected by the batch's last INSERT, UPDATE or DELETE
  /// (-1 when it had none).
  foundation::RecordsetPtr Execute(std::string_view text, int64_t& rows_affected);
  /// The same with values for the `?` markers, already of their parameters' types (Command).
  foundation::RecordsetPtr Execute(std::string_view text, const std::vector<Variant>& params, int64_t* rows_affected);
  /// Runs a batch whose result sets nobody reads (ADO's adExecuteNoRecords): as Execute, with
  /// the same errors and trace (and `params` and `rows_affected` as there), but no recordset is
  /// made and NextRecordset has nothing.
  void ExecuteNoRecords(std::string_view text, const std::vector<Variant>& params = {},
                        int64_t* rows_affected = nullptr);
  /// The next result set of the last batch, or nullptr when there is none.
  foundation::RecordsetPtr NextRecordset();

  /// kUseServer (ADO's default) or kUseClient; recordsets are client-side either way.
  int CursorLocation() const { return cursor_location_; }
  void SetCursorLocation(int location);
  /// Seconds a command may run (including a wait for another writer's lock); 0 = no limit.
  int CommandTimeout() const { return command_timeout_; }
  void SetCommandTimeout(int seconds);

  /// The errors of the last Execute or Open; cleared at each.
  const ErrorList& Errors() const { return errors_; }

  /// The database system's properties, read at the first use after Open.
  const PropertyList& Properties();
  /// Reads the property list again (Properties.Refresh).
  void RefreshProperties();

  /// Keeps every statement run in Trace() (as issued, as translated, with its time).
  void EnableTrace(bool enabled) { trace_enabled_ = enabled; }
  bool TraceEnabled() const { return trace_enabled_; }
  const std::vector<TraceEntry>& Trace() const { return trace_; }
  void ClearTrace() { trace_.clear(); }

  /// A number that tells connections apart in traces.
  uint64_t Id() const { return id_; }

 private:
  void RequireOpen() const;
  /// Runs a batch (or lists it as not sent when it sets the level the session holds) and
  /// notes its temp tables; a failure fills Errors and raises.
  BatchResult RunBatch(std::string_view text, const std::vector<Variant>& params);
  foundation::RecordsetPtr MakeRecordset(ResultSet&& result_set);
  void NoteTempTables(const BatchResult& result);
  void PublishTrace(std::vector<TraceEntry>& entries);

  uint64_t id_;
  std::string connection_string_;
  std::shared_ptr<PhysicalSession> session_;
  bool transactional_ = false;
  bool read_only_ = false;
  int cursor_location_ = kUseServer;
  int command_timeout_ = 30;
  ErrorList errors_;
  std::optional<PropertyList> properties_;
  /// Result sets of the last batch after the first, in order (NextRecordset takes the front).
  /// Most batches leave none, and an empty vector allocates nothing.
  std::vector<ResultSet> pending_;
  std::vector<std::string> temp_tables_;  ///< created by this logical connection, still alive
  bool trace_enabled_ = false;
  std::vector<TraceEntry> trace_;
};

}  // namespace davuz::db
