// The access information of the verification log, asked of the row-access component with the
// three tables and joins the log restricts.
#include "foundation/dictionary.h"
#include "foundation/vector.h"
#include "frame/data_source.h"
#include "queries/log_access_internal.h"
#include "services/rights.h"

namespace davuz::queries {

// Builds two lists of dictionaries, one naming the restricted tables and one tying each table
// alias to a column of the ledger row, passes both to GetAccessFilter and copies its answer into a
// LogAccess.
LogAccess LogAccessOf(CDataSource& data_source) {
  VectorPtr tables = Vector::Create();
  for (const char* table : {"t_department", "t_emp", "t_item"}) {
    DictionaryPtr item = Dictionary::Create();
    item->Set("Table", table);
    tables->Add(item);
  }
  struct Join {
    const char* table;
    const char* alias;
    const char* bill_column;
  };
  VectorPtr fields = Vector::Create();
  // Each entry describes one join, for example t11.FItemID against b.FDepartment. The alias b has
  // to match the one the log statement gives the ledger row.
  for (const Join& join : {Join{"t_Department", "t11", "FDepartment"}, Join{"t_emp", "t12", "FEmployee"},
                           Join{"t_item", "t13", "FCustomer"}}) {
    DictionaryPtr item = Dictionary::Create();
    item->Set("DataTable", join.table);
    item->Set("DataTableAs", join.alias);
    item->Set("DataCol", "FItemID");
    item->Set("BillTableAs", "b");
    item->Set("BillCol", join.bill_column);
    fields->Add(item);
  }
  DictionaryPtr result;
  GetAccessFilter(data_source, tables, fields, result, true);
  LogAccess access;
  if (!result) return access;
  access.need_access = result->Value("NeedAccess").ToBool();
  // A blank value is stored as an empty string instead of being converted with ToString.
  access.from = result->Value("From").IsBlank() ? std::string() : result->Value("From").ToString();
  access.where = result->Value("Where").IsBlank() ? std::string() : result->Value("Where").ToString();
  return access;
}

}  // namespace davuz::queries
