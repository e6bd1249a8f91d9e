// The command line's own connection on a ledger file and the printer of the statement trace
// (--trace-sql), which listens to every connection of the process.
#include "apps/davuz/ledger_session.h"

#include <memory>
#include <mutex>
#include <ostream>

#include "apps/davuz/ledger_file.h"
#include "db/trace.h"
#include "host/property_string.h"

namespace davuz::cli {

namespace {

std::string PropertyText(db::Connection& connection, std::string_view name) {
  // A property that is not there and one with a blank value both give empty text, so callers need
  // no separate check.
  const db::Property* property = connection.Properties().Find(name);
  if (property == nullptr || property->value.IsBlank()) return "";
  return property->value.ToString();
}

}  // namespace

db::ConnectionPtr OpenLedgerConnection(const std::string& path) {
  const std::string connect_string = LedgerConnectStringOf(path);
  auto connection = db::Connection::Create();
  connection->Open(connect_string);
  connection->SetCursorLocation(db::kUseClient);
  connection->SetCommandTimeout(0);
  return connection;
}

LedgerSession::LedgerSession(const std::string& path) : connection_(OpenLedgerConnection(path)) {}

BatchOutput LedgerSession::Execute(const std::string& tsql) {
  BatchOutput output;
  foundation::RecordsetPtr recordset = connection_->Execute(tsql, output.rows_affected);
  // Walks the batch's results in order until a null recordset. Closed ones, which have no rows to
  // read, are left out, so result_sets can be shorter than the number of statements.
  while (recordset) {
    if (recordset->IsOpen()) output.result_sets.push_back(recordset);
    recordset = connection_->NextRecordset();
  }
  return output;
}

std::string LedgerSession::DbmsName() { return PropertyText(*connection_, "DBMS Name"); }

std::string LedgerSession::DbmsVersion() { return PropertyText(*connection_, "DBMS Version"); }

TracePrinter::TracePrinter(std::ostream& out, bool enabled) : enabled_(enabled) {
  // A disabled printer never touches the global sink, neither here nor in the destructor, so it
  // cannot silence another one.
  if (!enabled_) return;
  // The sink of the whole process: statements of every thread pass here, one at a time.
  auto mutex = std::make_shared<std::mutex>();
  // The sink holds out by reference, so the stream must outlive this printer. The mutex is shared
  // instead, and lives as long as any copy of the sink does.
  db::SetGlobalTraceSink([&out, mutex](const db::TraceEntry& entry) {
    std::lock_guard lock(*mutex);
    if (entry.skipped) {
      out << "-- T-SQL (not sent, the session is at this level already): " << entry.issued << "\n";
      out.flush();
      return;
    }
    out << "-- T-SQL (" << entry.elapsed.count() << " us): " << entry.issued << "\n";
    // The second line appears only when translation changed the text, so a statement that ran as
    // issued takes one line.
    if (!entry.translated.empty() && entry.translated != entry.issued) {
      out << "--   ran as: " << entry.translated << "\n";
    }
    if (!entry.error.empty()) out << "--   failed: " << entry.error << "\n";
    out.flush();
  });
}

TracePrinter::~TracePrinter() {
  // Puts in an empty sink and does not restore an earlier one, so only one enabled printer should
  // be alive at a time.
  if (enabled_) db::SetGlobalTraceSink({});
}

}  // namespace davuz::cli
