// Where a T-SQL batch divides into statements, as SQL Server divides it: by semicolons and by the
// keywords that begin a statement, outside string literals, quoted names, comments and brackets.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace davuz::db {

/// The statements of `batch` in order, each without the semicolon that ended it; empty
/// statements (";;", comments only) are left out. A statement begins at a semicolon or at a
/// keyword that begins one (SELECT, INSERT, UPDATE, DELETE, EXEC, CREATE, DROP, SET, IF, ...)
/// at bracket depth 0, unless the keyword continues the statement before it: SELECT after
/// UNION, ALL, EXCEPT or INTERSECT, SELECT or EXEC as the source of an INSERT, SET after
/// UPDATE, the statement of a WITH, END and ELSE inside CASE, FETCH after ROWS, any word after a
/// point. ELSE and the END of a block end a statement without beginning one. Text inside '...',
/// "...", [...], -- and /* */ never divides a statement; an unclosed one runs to the end, and a
/// stray ')' does not take the depth below 0. Works for any driver: it reads the text only.
std::vector<std::string_view> SplitStatements(std::string_view batch);

/// The number of statements of `batch` (SplitStatements' size).
size_t CountStatements(std::string_view batch);

}  // namespace davuz::db
