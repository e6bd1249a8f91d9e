// The row-access restriction of the calling user for the verification log: the outside
// data-access rules on the departments, employees and partners of the ledger row b.
#pragma once

#include "queries/check_log.h"

namespace davuz::frame {
class CDataSource;
}  // namespace davuz::frame

namespace davuz::queries {

/// Asks GetAccessFilter for the rules on t_department, t_emp and t_item joined to b.FDepartment,
/// b.FEmployee and b.FCustomer. A failure that leaves no result restricts nothing; one that
/// leaves a result (the component's "show nothing") is used as it is.
LogAccess LogAccessOf(frame::CDataSource& data_source);

}  // namespace davuz::queries
