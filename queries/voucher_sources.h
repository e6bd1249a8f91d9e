// The transfer verifications that still await a voucher (CheckInfos.GetZXForVoucher for
// receivable transfers, CheckInfos.GetYsZxForVoucher for advance transfers), with the partner,
// department and employee of the record and of its transfer document.
#pragma once

#include <string>
#include <string_view>

#include "foundation/vocabulary.h"

namespace davuz::frame {
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::queries {

/// The statement of GetZXForVoucher: receivable transfers (FARToAR 1) of the side without a
/// voucher, only those whose transfer bill is audited when `audited_only`, narrowed by the
/// caller's `sFilter` on the aliases c, b, d, e, i1 to i6 when it is not blank.
std::string ZXForVoucherSql(bool arp, bool audited_only, const std::string& sFilter);
/// The statement of GetYsZxForVoucher: advance transfers (FPreToPre 1) of the side without a
/// voucher, only those whose transfer receipt is audited when `audited_only`.
std::string YsZxForVoucherSql(bool arp, bool audited_only);

/// CheckInfos.GetZXForVoucher in the query frame, timed in the timing log, on a
/// read-uncommitted connection. Errors reach the caller unchanged.
foundation::RecordsetPtr GetZXForVoucher(frame::RequestFrame& frame, std::string_view sdsn, bool arp,
                                         const std::string& sFilter);
/// CheckInfos.GetYsZxForVoucher in the query frame, timed, on a read-uncommitted connection.
foundation::RecordsetPtr GetYsZxForVoucher(frame::RequestFrame& frame, std::string_view sdsn, bool arp);

}  // namespace davuz::queries
