// What a database batch gives back, the same for every driver: typed result columns, the
// materialised rows, the rows affected and the temp tables the batch created and dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/recordset_rows.h"
#include "foundation/vocabulary.h"

namespace davuz::db {

/// A result column with the type the database reports (SQL Server's, for the embedded
/// engine), as an ADO type code.
struct ResultColumn {
  std::string name;
  int ado_type = 0;      ///< foundation/ado_types.h
  int defined_size = 0;  ///< characters for text
  int precision = 0;
  int numeric_scale = 0;
};

/// One result set of a batch, fully materialised (one value a column in each row).
struct ResultSet {
  std::vector<ResultColumn> columns;
  foundation::RecordsetRows rows;
};

/// What a batch produced: its result sets in order, the rows affected by its last INSERT,
/// UPDATE or DELETE (-1 when it had none), and the temp tables (#name, as written) it created
/// and dropped, so that a logical connection can drop what it created when it closes.
struct BatchResult {
  std::vector<ResultSet> result_sets;
  int64_t rows_affected = -1;
  std::vector<std::string> temp_tables_created;
  std::vector<std::string> temp_tables_dropped;
};

}  // namespace davuz::db
