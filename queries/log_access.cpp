// The access information of the verification log, asked of the row-access component with the
// three tables and joins the log restricts.
#include "frame/data_source.h"
#include "queries/log_access_internal.h"
#include "services/rights.h"

namespace davuz::queries {

LogAccess LogAccessOf(frame::CDataSource& data_source) {
  const services::RowAccess row_access = services::RowAccessOf(data_source, {"t_department", "t_emp", "t_item"},
                                                               {{"t_Department", "t11", "FItemID", "b", "FDepartment"},
                                                                {"t_emp", "t12", "FItemID", "b", "FEmployee"},
                                                                {"t_item", "t13", "FItemID", "b", "FCustomer"}});
  LogAccess access;
  access.need_access = row_access.need_access;
  access.from = row_access.from;
  access.where = row_access.where;
  return access;
}

}  // namespace davuz::queries
