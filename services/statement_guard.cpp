// Counting the statements of a built query before it is sent, so that a caller's fragment
// cannot smuggle a second statement (an update, a delete) into a query method.
#include "services/statement_guard.h"

#include <string>

#include "db/tsql_statements.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"

namespace davuz::services {

void RequireStatements(std::string_view sql, size_t statements, std::string_view source) {
  const size_t found = db::CountStatements(sql);
  if (found <= statements) return;
  throw ComError(foundation::err::kDbCommandError, std::string(source),
                 "The filter or sort given would end the query and begin another statement (" + std::to_string(found) +
                     " statements where " + std::to_string(statements) + (statements == 1 ? " is" : " are") +
                     " built); a filter may only add conditions and a sort only name columns");
}

}  // namespace davuz::services
