// The connection: physical or logical session, batch execution into client-side recordsets
// typed by the result columns, the error list, the property list and the statement trace.
#include "db/connection.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <string>

#include "db/driver/connection_string.h"
#include "db/driver/db_error.h"
#include "db/drivers.h"
#include "db/trace.h"
#include "foundation/ado_types.h"
#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "platform/transaction.h"

namespace davuz::db {
namespace {

// Opens database sessions, runs SQL batches on them and turns the results into recordsets. Open
// finds a driver from the connection string, then either opens a session of its own or joins the
// one a transaction already holds. Execute sends a batch through that session, returns the first
// result set that has columns and queues later ones in pending_, where NextRecordset takes them
// until the next Execute, Open or Close empties it. Failures of the session are recorded in
// errors_ and reach the caller as ComError.
std::atomic<uint64_t> next_connection_id{1};

void CoerceValue(Variant& value, foundation::VarType kind) {
  const foundation::VarType current = value.type();
  if (current == kind || current == foundation::VarType::Null || current == foundation::VarType::Empty) return;
  try {
    value = value.ChangeType(kind);
  } catch (const ComError&) {
    // A value the column's type cannot hold (SQLite does not enforce declared types) stays
    // as stored rather than failing the whole read.
  }
}

bool SameName(const std::string& a, const std::string& b) { return foundation::EqualsNoCase(a, b); }

/// Horspool's shift for the byte at the end of the window when searching for ISOLATION: how
/// far the word's last letter is from that letter's last place in the word (either case), and
/// the whole word for a byte that is no letter of it.
constexpr std::string_view kIsolationWord = "isolation";
constexpr std::array<uint8_t, 256> kIsolationShift = [] {
  std::array<uint8_t, 256> shift{};
  shift.fill(static_cast<uint8_t>(kIsolationWord.size()));
  for (size_t k = 0; k + 1 < kIsolationWord.size(); ++k) {
    const auto distance = static_cast<uint8_t>(kIsolationWord.size() - 1 - k);
    const auto lower = static_cast<unsigned char>(kIsolationWord[k]);
    shift[lower] = distance;
    shift[lower - 'a' + 'A'] = distance;
  }
  return shift;
}();

/// True when `text` has the word ISOLATION in any letter case. Every batch is searched.
bool MentionsIsolation(std::string_view text) {
  // An ASCII letter with bit 0x20 set is its lower case; no other byte becomes a letter so.
  auto fold = [](char a) { return static_cast<char>(a | 0x20); };
  const size_t last = kIsolationWord.size() - 1;
  for (size_t at = 0; at + kIsolationWord.size() <= text.size();) {
    const char end = text[at + last];
    if (fold(end) == 'n') {
      size_t k = 0;
      while (k < last && fold(text[at + k]) == kIsolationWord[k]) ++k;
      if (k == last) return true;
    }
    at += kIsolationShift[static_cast<unsigned char>(end)];
  }
  return false;
}

constexpr std::string_view kIsolationHead = "SET TRANSACTION ISOLATION LEVEL ";

/// True when `text` is exactly "SET TRANSACTION ISOLATION LEVEL <level>" as the level is kept
/// (upper case, single blanks): the statement each connection of a call starts with, told
/// without reading it word by word.
bool SetsExactly(std::string_view text, std::string_view level) {
  return !level.empty() && text.size() == kIsolationHead.size() + level.size() && text.starts_with(kIsolationHead) &&
         text.ends_with(level);
}

/// The level that a batch of one "SET TRANSACTION ISOLATION LEVEL <level>" sets, upper-cased
/// with single blanks between words; empty for any other batch.
std::string IsolationLevelOf(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  // Most batches are no SET at all: they are told at their first word.
  if (text.size() - at < 4 || !foundation::EqualsNoCase(text.substr(at, 3), "set") ||
      !std::isspace(static_cast<unsigned char>(text[at + 3]))) {
    return {};
  }
  std::string words;
  words.reserve(text.size() - at);
  while (at < text.size()) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    const size_t start = at;
    while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) ++at;
    if (at == start) {
      if (at < text.size()) return {};  // anything but letters and blanks: another batch
      break;
    }
    if (!words.empty()) words += ' ';
    for (size_t k = start; k < at; ++k) {
      const char c = text[k];
      words += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  static constexpr std::string_view kLevels[] = {"READ UNCOMMITTED", "READ COMMITTED", "REPEATABLE READ",
                                                 "SERIALIZABLE", "SNAPSHOT"};
  if (words.size() <= kIsolationHead.size() || words.compare(0, kIsolationHead.size(), kIsolationHead) != 0) return {};
  const std::string level = words.substr(kIsolationHead.size());
  for (std::string_view known : kLevels) {
    if (level == known) return level;
  }
  return {};
}

}  // namespace

// Relaxed order is enough because only the uniqueness of the number matters; it orders no other
// memory.
Connection::Connection() : id_(next_connection_id.fetch_add(1, std::memory_order_relaxed)) {}

Connection::~Connection() { Close(); }

void Connection::Open(std::string_view connection_string, platform::Transaction* transaction,
                      const OpenOptions& options) {
  Open(std::string(connection_string), transaction, options);
}

void Connection::Open(std::string&& connection_string, platform::Transaction* transaction,
                      const OpenOptions& options) {
  if (session_)
    throw ComError(foundation::err::kObjectOpen, kErrorSource, "Operation is not allowed when the object is open.");
  errors_.clear();
  properties_.reset();
  pending_.clear();
  temp_tables_.clear();
  try {
    // A new session needs the driver the connection string names; a logical connection of a
    // transaction that has one under the same string reuses it as it is.
    const auto open_session = [&] {
      const auto parsed = ConnectionString::Parse(connection_string);
      SessionOptions session_options;
      session_options.create_if_missing = options.create_if_missing;
      if (options.busy_timeout) session_options.busy_timeout = *options.busy_timeout;
      return std::shared_ptr<PhysicalSession>(DriverFor(parsed).Open(parsed, session_options));
    };

    std::shared_ptr<PhysicalSession> session;
    bool transactional = false;
    if (transaction != nullptr) {
      if (transaction->IsFinished()) {
        throw ComError(foundation::err::kDbConnectFailed, kErrorSource,
                       "Cannot open a connection in a transaction that has already ended");
      }
      session = transaction->FindAs<PhysicalSession>(connection_string);
      if (!session) {
        if (transaction->Find(connection_string)) {
          throw ComError(foundation::err::kDbConnectFailed, kErrorSource,
                         "The transaction holds a resource under this connection string that is "
                         "no database session");
        }
        session = open_session();
        session->BeginTransaction();
        transaction->Enlist(connection_string, session);
      }
      transactional = true;
    } else {
      session = open_session();
    }
    connection_string_ = std::move(connection_string);
    session_ = std::move(session);
    transactional_ = transactional;
    read_only_ = options.read_only;
  } catch (const DbError& error) {
    errors_.push_back(MakeErrorEntry(error, foundation::err::kDbConnectFailed));
    throw ToComError(errors_.back());
  } catch (const ComError& error) {
    errors_.push_back(ErrorEntry{error.number(), error.source(), error.description(), 0, "08001"});
    throw;
  } catch (const std::exception& error) {
    errors_.push_back(ErrorEntry{foundation::err::kDbConnectFailed, kErrorSource, error.what(), 0, "08001"});
    throw ToComError(errors_.back());
  }
}

void Connection::Close() noexcept {
  if (!session_) return;
  if (transactional_ && !temp_tables_.empty()) session_->DropTempTables(temp_tables_);
  temp_tables_.clear();
  pending_.clear();
  session_.reset();
  transactional_ = false;
  read_only_ = false;
}

void Connection::RequireOpen() const {
  if (!session_) {
    throw ComError(foundation::err::kObjectClosed, kErrorSource, "Operation is not allowed when the object is closed.");
  }
}

void Connection::SetCursorLocation(int location) {
  if (location != kUseServer && location != kUseClient) {
    throw ComError(foundation::err::kBadArgument, kErrorSource,
                   "CursorLocation must be 2 (server) or 3 (client), not " + std::to_string(location));
  }
  cursor_location_ = location;
}

void Connection::SetCommandTimeout(int seconds) {
  if (seconds < 0) {
    throw ComError(foundation::err::kBadArgument, kErrorSource,
                   "CommandTimeout must not be negative: " + std::to_string(seconds));
  }
  command_timeout_ = seconds;
}

foundation::RecordsetPtr Connection::Execute(std::string_view text) { return Execute(text, {}, nullptr); }

foundation::RecordsetPtr Connection::Execute(std::string_view text, int64_t& rows_affected) {
  return Execute(text, {}, &rows_affected);
}

foundation::RecordsetPtr Connection::Execute(std::string_view text, const std::vector<Variant>& params,
                                             int64_t* rows_affected) {
  BatchResult result = RunBatch(text, params);
  if (rows_affected) *rows_affected = result.rows_affected;

  foundation::RecordsetPtr first;
  for (auto& set : result.result_sets) {
    if (set.columns.empty()) continue;
    if (!first) {
      first = MakeRecordset(std::move(set));
    } else {
      pending_.push_back(std::move(set));
    }
  }
  if (!first) {
    first = Recordset::Create();
    first->Close();
    if (auto self = weak_from_this().lock()) first->SetActiveConnection(std::move(self));
  }
  return first;
}

void Connection::ExecuteNoRecords(std::string_view text, const std::vector<Variant>& params,
                                  int64_t* rows_affected) {
  const BatchResult result = RunBatch(text, params);
  if (rows_affected) *rows_affected = result.rows_affected;
}

BatchResult Connection::RunBatch(std::string_view text, const std::vector<Variant>& params) {
  RequireOpen();
  errors_.clear();
  pending_.clear();
  const bool tracing = trace_enabled_ || TraceSinkActive();
  std::vector<TraceEntry> entries;
  BatchResult result;
  try {
    // Every connection of a call sets its isolation level; the logical connections of one
    // transaction share one session, which keeps its level: it is sent when it changes.
    const bool at_level_already = params.empty() && SetsExactly(text, session_->IsolationLevel());
    const std::string isolation = params.empty() && !at_level_already ? IsolationLevelOf(text) : std::string();
    if (at_level_already || (!isolation.empty() && session_->IsolationLevel() == isolation)) {
      // The session is at this level already: nothing to send. The trace lists the statement
      // as the component issued it, marked as not sent.
      if (tracing) {
        TraceEntry entry;
        entry.issued = std::string(text);
        entry.skipped = true;
        entry.started = std::chrono::system_clock::now();
        entry.session_id = session_->Id();
        entries.push_back(std::move(entry));
      }
    } else {
      // A level set inside another batch is not followed: the next level is sent again.
      if (isolation.empty() && !session_->IsolationLevel().empty() && MentionsIsolation(text)) {
        session_->SetIsolationLevel({});
      }
      result = read_only_ ? session_->ExecuteReadOnly(text, params, command_timeout_, tracing ? &entries : nullptr)
                          : session_->Execute(text, params, command_timeout_, tracing ? &entries : nullptr);
      if (!isolation.empty()) session_->SetIsolationLevel(isolation);
    }
  } catch (const DbError& error) {
    PublishTrace(entries);
    errors_.push_back(MakeErrorEntry(error, foundation::err::kDbCommandError));
    throw ToComError(errors_.back());
  } catch (const ComError& error) {
    PublishTrace(entries);
    errors_.push_back(ErrorEntry{error.number(), error.source(), error.description(), 0, "HY000"});
    throw;
  } catch (const std::exception& error) {
    // Anything else (memory) still reaches the caller as the one error type of public methods.
    PublishTrace(entries);
    errors_.push_back(ErrorEntry{foundation::err::kDbConnectFailed, kErrorSource, error.what(), 0, "HY000"});
    throw ToComError(errors_.back());
  }
  PublishTrace(entries);
  NoteTempTables(result);
  return result;
}

foundation::RecordsetPtr Connection::NextRecordset() {
  if (pending_.empty()) return nullptr;
  ResultSet set = std::move(pending_.front());
  pending_.erase(pending_.begin());
  return MakeRecordset(std::move(set));
}

foundation::RecordsetPtr Connection::MakeRecordset(ResultSet&& result_set) {
  auto recordset = Recordset::Create();
  std::vector<std::optional<foundation::VarType>> kinds;
  kinds.reserve(result_set.columns.size());
  for (auto& column : result_set.columns) {
    // Drivers already deliver most values in their column's kind; a value of another kind
    // (datetime text, say) is restored here. Big integers and decimals stay as the driver
    // gives them.
    kinds.push_back(foundation::ado::ValueKindOf(column.ado_type));
    recordset->AppendField(foundation::FieldInfo{std::move(column.name), column.ado_type, column.defined_size,
                                                 column.precision, column.numeric_scale});
  }
  foundation::RecordsetRows& rows = result_set.rows;
  for (size_t index = 0; index < rows.Columns() && index < kinds.size(); ++index) {
    if (!kinds[index]) continue;
    for (size_t row = 0; row < rows.size(); ++row) {
      const foundation::VarType current = rows.TypeAt(row, index);
      if (current == *kinds[index] || current == foundation::VarType::Null || current == foundation::VarType::Empty)
        continue;
      Variant value = rows.Get(row, index);
      CoerceValue(value, *kinds[index]);
      rows.Set(row, index, value);
    }
  }
  recordset->AddRows(std::move(rows));
  recordset->MoveFirst();
  // A connection made with Create() (shared) stays alive as long as its recordsets.
  if (auto self = weak_from_this().lock()) recordset->SetActiveConnection(std::move(self));
  return recordset;
}

void Connection::NoteTempTables(const BatchResult& result) {
  // Only a logical connection shares its handle; a physical one loses its temp tables with it.
  if (!transactional_) return;
  for (const auto& name : result.temp_tables_created) {
    bool known = false;
    // Names compare without regard to case, so "#Orders" and "#orders" make one entry.
    for (const auto& existing : temp_tables_) known = known || SameName(existing, name);
    if (!known) temp_tables_.push_back(name);
  }
  for (const auto& name : result.temp_tables_dropped) {
    std::erase_if(temp_tables_, [&](const std::string& existing) { return SameName(existing, name); });
  }
}

void Connection::PublishTrace(std::vector<TraceEntry>& entries) {
  for (auto& entry : entries) {
    // The session fills in its own number but does not know which logical connection called it, so
    // that is stamped here.
    entry.connection_id = id_;
    // The sink must see the entry before the next line moves its strings away. A sink alone does
    // not make trace_ grow.
    EmitTrace(entry);
    if (trace_enabled_) trace_.push_back(std::move(entry));
  }
  entries.clear();
}

const PropertyList& Connection::Properties() {
  // Open resets the list, so a reopened connection reads it from its new session. That reset also
  // ends the life of the object a returned reference points to.
  if (!properties_) RefreshProperties();
  return *properties_;
}

void Connection::RefreshProperties() {
  RequireOpen();
  properties_ = PropertyList(session_->Properties());
}

}  // namespace davuz::db
