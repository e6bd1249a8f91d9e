// Questions about the calling subsystem ("SubID" of the connection property string) that
// decide which side's rules and filters a shared step applies.
#pragma once

#include "foundation/cparse.h"

namespace davuz::frame {
class CDataSource;
}  // namespace davuz::frame

namespace davuz::services {

/// "SubID" upper-cased is "AR", "EAR" or "XS": the caller is a receivable subsystem.
/// A missing "SubID" raises as CParse::GetProperty does (error 5).
bool IsReceivableSub(const foundation::CParse& parse);

/// "SubID" upper-cased is "EAR" or "EAP": the caller is the extended receivable/payable
/// subsystem. A missing "SubID" raises error 5.
bool IsExtendedArApSub(const foundation::CParse& parse);

/// The same questions about the call's data source (its ParseObject).
bool IsReceivableSub(const frame::CDataSource& data_source);
bool IsExtendedArApSub(const frame::CDataSource& data_source);

}  // namespace davuz::services
