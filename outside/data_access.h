// The row-access component "QZBBase.DataAccess": per user, which rows of a base table (which
// departments, employees, partners, currencies) the user may see, turned into a join and a
// condition that a listing query adds to its FROM part and its WHERE clause.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "foundation/vocabulary.h"
#include "platform/component.h"

namespace davuz::outside {

/// ProgID of the row-access component.
inline constexpr const char* kDataAccessProgId = "QZBBase.DataAccess";

/// The table of row-access rules: one row per user, base table and granted key value.
inline constexpr const char* kRowAccessTable = "t_UserRowAccess";

/// The row-access component's interface, as GetAccessFilter calls it.
class DataAccessComponent : public platform::Component {
 public:
  /// True when row-access rules restrict `user_id`.
  virtual bool IsUsed(std::string_view props, int16_t user_id) = 0;
  /// The rules of `user_id` for the base tables of `tables` (items with key "Table"): a
  /// Dictionary with "UserID" and "Rules", a Dictionary from each restricted table, as the
  /// rules spell it, to a Dictionary of its granted key values (key: the value as text).
  /// Tables without a rule for the user are not restricted and do not appear.
  virtual foundation::DictionaryPtr GetRowAccessInfo2(std::string_view props, int16_t user_id,
                                                      const Vector& tables) = 0;
  /// The join form: for each item of `fields` ("DataTable", "DataTableAs", "DataCol",
  /// "BillTableAs", "BillCol") whose table is restricted in `info`, a left join of the table
  /// under its alias to the document column ("From"), and the condition that the joined key
  /// is granted, or that the document has no item there (the column is null or not above 0)
  /// ("Where", the conditions joined by " and "). Both empty when nothing is restricted.
  virtual foundation::DictionaryPtr GetAccessDataSQL(const Vector& fields, const foundation::DictionaryPtr& info) = 0;
  /// The strict form: an inner join of each restricted table under its alias ("From") and the
  /// condition that the joined key is granted ("Where"); documents without an item of a
  /// restricted table are not visible.
  virtual foundation::DictionaryPtr GetAccessDataSQL2(const Vector& fields, const foundation::DictionaryPtr& info) = 0;
};

/// The default component over t_UserRowAccess (FUserID int, FDataTable varchar(80), FItemID
/// int): a user is restricted when it has a row; a table is restricted for the user when a row
/// names it; the FItemID values of those rows are the keys granted. The texts it returns hold
/// only the rules' table names and key values and the aliases and columns of the field items,
/// and those must be plain names (letters, digits, "_"): anything else raises 0x80070057 and
/// is never written into the text.
std::shared_ptr<platform::Component> CreateTableDataAccess();

}  // namespace davuz::outside
