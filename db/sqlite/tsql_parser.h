// Recursive-descent parser of T-SQL batches into the syntax tree of tsql_ast.h. Statements
// need no separator: one ends where the next token cannot continue it.
#pragma once

#include <string_view>
#include <vector>

#include "db/sqlite/tsql_ast.h"

namespace davuz::db::sqlite {

/// Parses every statement of the batch; raises db::DbError 102 (syntax) or an error naming
/// an unsupported construct, with its line and column.
std::vector<StmtPtr> ParseBatch(std::string_view text, int& param_count);

}  // namespace davuz::db::sqlite
