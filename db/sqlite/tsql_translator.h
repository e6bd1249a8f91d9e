// The translator of a T-SQL batch into a Program for SQLite: parse, resolve names with T-SQL
// scope, infer types, validate, rewrite and print SQLite SQL.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "db/sqlite/tsql_catalog.h"
#include "db/sqlite/tsql_program.h"
#include "db/sqlite/tsql_types.h"

namespace davuz::db::sqlite {

/// Translates the whole batch; raises db::DbError (naming the construct and its position, or
/// SQL Server's number for errors SQL Server reports at compile time) before anything runs.
/// `param_types` are the types of the `?` values as bound.
std::shared_ptr<Program> TranslateBatch(Catalog& catalog, std::string_view tsql,
                                        const std::vector<TsqlType>& param_types);

}  // namespace davuz::db::sqlite
