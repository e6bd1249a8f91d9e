// The translator of a T-SQL batch into a Program for SQLite: parse, resolve names with T-SQL
// scope, infer types, validate, rewrite and print SQLite SQL.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite/tsql_catalog.h"
#include "db/sqlite/tsql_program.h"
#include "db/sqlite/tsql_types.h"

namespace davuz::db::sqlite {

/// Integer literals of a batch that the translation may print as markers, so that the same
/// statement with other numbers can reuse it (see tsql_shape.h).
struct LiftedLiterals {
  std::vector<size_t> positions;           ///< offset of each number token, by ordinal (rising)
  std::vector<std::string> values;         ///< the number texts, by ordinal
  std::vector<bool> marked;                ///< printed as a marker
  bool value_dependent = false;            ///< some lifted value changed the translation

  /// The ordinal of the literal whose number token starts at `pos`; -1 when it is not lifted.
  int OrdinalAt(size_t pos) const {
    auto it = std::lower_bound(positions.begin(), positions.end(), pos);
    return it != positions.end() && *it == pos ? static_cast<int>(it - positions.begin()) : -1;
  }
};

/// Translates the whole batch; raises db::DbError (naming the construct and its position, or
/// SQL Server's number for errors SQL Server reports at compile time) before anything runs.
/// `param_types` are the types of the `?` values as bound.
std::shared_ptr<Program> TranslateBatch(Catalog& catalog, std::string_view tsql,
                                        const std::vector<TsqlType>& param_types,
                                        LiftedLiterals* lifted = nullptr);

}  // namespace davuz::db::sqlite
