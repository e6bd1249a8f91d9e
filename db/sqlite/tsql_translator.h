// The translator of a T-SQL batch into a Program for SQLite: parse, resolve names with T-SQL
// scope, infer types, validate, rewrite and print SQLite SQL.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "db/sqlite/tsql_catalog.h"
#include "db/sqlite/tsql_program.h"
#include "db/sqlite/tsql_types.h"

namespace davuz::db::sqlite {

/// Integer literals of a batch that the translation may print as markers, so that the same
/// statement with other numbers can reuse it (see tsql_shape.h).
struct LiftedLiterals {
  std::unordered_map<size_t, int> by_pos;  ///< offset of the number token -> ordinal
  std::vector<std::string> values;         ///< the number texts, by ordinal
  std::vector<bool> marked;                ///< printed as a marker
  bool value_dependent = false;            ///< some lifted value changed the translation
};

/// Translates the whole batch; raises db::DbError (naming the construct and its position, or
/// SQL Server's number for errors SQL Server reports at compile time) before anything runs.
/// `param_types` are the types of the `?` values as bound.
std::shared_ptr<Program> TranslateBatch(Catalog& catalog, std::string_view tsql,
                                        const std::vector<TsqlType>& param_types,
                                        LiftedLiterals* lifted = nullptr);

}  // namespace davuz::db::sqlite
