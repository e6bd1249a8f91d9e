// The calling subsystem as the property string names it; receivable subsystems get the
// receivable side's class lists and vouchers.
#include "services/subsystem_tests.h"

#include <string>

#include "foundation/text.h"
#include "frame/data_source.h"

namespace davuz::services {

bool IsReceivableSub(const foundation::CParse& parse) {
  const std::string sub = foundation::ToUpperAscii(parse.GetProperty("SubID"));
  return sub == "AR" || sub == "EAR" || sub == "XS";
}

bool IsExtendedArApSub(const foundation::CParse& parse) {
  const std::string sub = foundation::ToUpperAscii(parse.GetProperty("SubID"));
  return sub == "EAR" || sub == "EAP";
}

bool IsReceivableSub(const frame::CDataSource& data_source) { return IsReceivableSub(*data_source.ParseObject()); }

bool IsExtendedArApSub(const frame::CDataSource& data_source) { return IsExtendedArApSub(*data_source.ParseObject()); }

}  // namespace davuz::services
