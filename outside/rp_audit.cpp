// The default auditor of generated bills: the audit bit (status bit 1) of the bill and of its
// ledger rows, set on audit and cleared on cancel, unless another verification uses the bill.
#include "outside/rp_audit.h"

#include <string>

#include "db/connection.h"
#include "foundation/cparse.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "ledger/codes.h"
#include "platform/call_scope.h"

namespace davuz::outside {
namespace {

// Sets or clears the lowest FStatus bit of one bill and of its t_RP_Contact rows in a single
// CheckBill call. The bill type selects the bill table and the ledger filter, and the bill must
// exist before anything is written. All statements share one connection in the object's
// transaction, and a throw leaves SetComplete uncalled.
constexpr const char* kSource = "ziredOzed.RPAudit.CheckBill";

class StatusBitAuditor final : public RpAuditService {
 public:
  void CheckBill(std::string_view props, int16_t bill_type, int32_t bill_id, int16_t user_id, bool /*arp*/,
                 const CheckBillOptions& options) override {
    platform::CallScope scope(*this);
    foundation::CParse parse;
    parse.ParseString(props);
    db::Connection connection;
    connection.Open(parse.ConStr(), GetObjectContext()->transaction().get());
    const std::string id = std::to_string(bill_id);
    // Receive-side bills are ledger rows of kinds 5 and 6 by FBillID; other bills by FRPBillID.
    const bool receive_family = bill_type == ledger::AuditFamilyReceiveBill;
    const std::string bill_table = receive_family ? "t_rp_NewReceiveBill" : "t_rp_ARPBill";
    const std::string contact_where = receive_family ? " where FBillID=" + id + " and FType in (5,6,15,16)"
                                                     : " where FRPBillID=" + id + " and FType in (1,2,11,12)";
    foundation::RecordsetPtr bill = connection.Execute("select FBillID from " + bill_table + " where FBillID=" + id);
    if (!bill->IsOpen() || bill->IsEOF()) {
      throw ComError(foundation::err::kRecordMissing, kSource, "Record Missing ");
    }
    if (!options.bCancel) {
      connection.Execute("update " + bill_table + " set FStatus=FStatus | 1,FChecker=" + std::to_string(user_id) +
                         " where FBillID=" + id);
      connection.Execute("update t_RP_Contact set FStatus=FStatus | 1" + contact_where);
    } else {
      if (!options.bIsCheck) {
        // The verification that made the bill still holds its record while its undo cancels
        // the audit; a record of any other verification means the bill is in use elsewhere.
        foundation::RecordsetPtr used = connection.Execute(
            "select count(distinct FID) FCount from t_RP_NewCheckInfo where FContactID in (select FID from "
            "t_RP_Contact" +
            contact_where + ")");
        if (used->IsOpen() && !used->IsEOF() && used->Value(0).ToLong() > 1) {
          throw ComError(foundation::err::kTransferChecked, kSource,
                         "The bill has been verified: its audit cannot be cancelled");
        }
      }
      connection.Execute("update " + bill_table + " set FStatus=FStatus & 254,FChecker=0 where FBillID=" + id);
      connection.Execute("update t_RP_Contact set FStatus=FStatus & 254" + contact_where);
    }
    connection.Close();
    GetObjectContext()->SetComplete();
  }
};

}  // namespace

std::shared_ptr<platform::Component> CreateRpAuditComponent() { return std::make_shared<StatusBitAuditor>(); }

}  // namespace davuz::outside
