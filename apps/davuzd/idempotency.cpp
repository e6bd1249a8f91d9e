// Reads and writes the idempotency keys through the access layer, in the T-SQL the ledger's
// database speaks (the embedded engine or SQL Server).
#include "apps/davuzd/idempotency.h"

#include "apps/davuzd/users.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"

namespace davuz::service {

namespace {

// Find and Answer select their row through this condition. It must hash the key exactly as Claim
// does when it inserts, or they would not meet the claimed row.
std::string KeyCondition(int user_id, const std::string& key) {
  return " where FUserID=" + std::to_string(user_id) + " and FKey=" + foundation::SqlQuote(Sha256Hex(key));
}

// EnsureTable and Find each work on a fresh connection of their own, apart from the one Claim and
// Answer are given.
db::ConnectionPtr OpenPlain(const std::string& connect_string) {
  auto connection = db::Connection::Create();
  connection->Open(connect_string);
  connection->SetCursorLocation(db::kUseClient);
  return connection;
}

}  // namespace

void IdempotencyStore::EnsureTable() const {
  auto connection = OpenPlain(connect_string_);
  try {
    // The condition is false for every row, so this only tests that the table can be named,
    // whatever its size.
    connection->Execute(std::string("select count(*) n from ") + kIdempotencyTable + " where 1=0");
    return;
  } catch (const ComError&) {
    // Not there yet: made below.
  }
  // Runs outside the try block, so a failing create reaches the caller. The primary key is what
  // makes a second Claim of the same user and key fail.
  connection->Execute(std::string("create table ") + kIdempotencyTable +
                      " (FUserID int not null, FKey varchar(64) not null, FMethod varchar(80) not null,"
                      " FRequestHash varchar(64) not null, FStatus int not null, FAnswer text not null,"
                      " FDate datetime not null,"
                      " constraint PK_" +
                      kIdempotencyTable + " primary key (FUserID, FKey))");
}

std::optional<StoredAnswer> IdempotencyStore::Find(int user_id, const std::string& key) const {
  auto connection = OpenPlain(connect_string_);
  foundation::RecordsetPtr rows = connection->Execute(std::string("select FRequestHash, FStatus, FAnswer from ") +
                                                      kIdempotencyTable + KeyCondition(user_id, key));
  // A missing, closed or empty recordset all mean that nothing is stored under the key.
  if (!rows || !rows->IsOpen() || rows->RecordCount() == 0) return std::nullopt;
  const auto& row = rows->Rows().front();
  // The indexes follow the order of the select list above; change both together.
  return StoredAnswer{row[0].ToString(), row[1].ToLong(), row[2].ToString()};
}

void IdempotencyStore::Claim(db::Connection& connection, int user_id, const std::string& key,
                             const std::string& method, const std::string& request_hash) const {
  // Status 0 and the empty text hold the place until Answer overwrites them. There is no lookup
  // first: the insert itself detects a duplicate.
  connection.Execute(std::string("insert into ") + kIdempotencyTable +
                     " (FUserID, FKey, FMethod, FRequestHash, FStatus, FAnswer, FDate) values (" +
                     std::to_string(user_id) + ", " + foundation::SqlQuote(Sha256Hex(key)) + ", " +
                     foundation::SqlQuote(method) + ", " + foundation::SqlQuote(request_hash) + ", 0, '', getdate())");
}

void IdempotencyStore::Answer(db::Connection& connection, int user_id, const std::string& key, int status,
                              const std::string& answer) const {
  // Changes only a row that Claim has already inserted; without one, the update matches nothing
  // and raises no error.
  connection.Execute(std::string("update ") + kIdempotencyTable + " set FStatus=" + std::to_string(status) +
                     ", FAnswer=" + foundation::SqlQuote(answer) + KeyCondition(user_id, key));
}

}  // namespace davuz::service
