// Private to db/odbc: whether a batch for SQL Server keeps to reading the ledger, so that the
// ledger's queries run on a connection that cannot change it (temp tables excepted).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace davuz::db::odbc {

/// The words of a batch outside strings, comments and bracketed names (a bracketed name is
/// the word "[]"), upper-cased except #names, which keep their letters.
std::vector<std::string> BatchWords(std::string_view text);

/// What in `text` would change the database beyond its temp tables (#name): INSERT, UPDATE,
/// DELETE, SELECT INTO, TRUNCATE, CREATE (a table or an index), DROP and ALTER of anything but a
/// #table, EXEC and
/// every other statement that is no read; nullopt when the batch only reads. Fails closed: a
/// target it cannot tell to be a temp table counts as a write.
std::optional<std::string> WriteBeyondTempTables(std::string_view text);

}  // namespace davuz::db::odbc
