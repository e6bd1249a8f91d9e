// The document updater "ziredOzed.NewBillUpdate": a verified document's own detail takes the
// verified amount (and gives it back on undo), and the bills a verification makes are saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "foundation/object.h"
#include "foundation/vocabulary.h"
#include "platform/component.h"

namespace davuz::outside {

/// ProgID of the document updater.
inline constexpr const char* kBillUpdateProgId = "ziredOzed.NewBillUpdate";

/// The document updater's interface as the verification calls it. Every member runs in the
/// transaction of the object that created the updater.
class BillUpdateService : public platform::Component {
 public:
  /// The document of a verification row (keys read: "FContactID", "FCheckAmount",
  /// "FCheckAmountFor"; "FRP" only when the ledger row is gone) takes the verified amount in
  /// its own detail.
  virtual void UpdateRPDetail(std::string_view props, foundation::DictionaryPtr& row) = 0;
  /// The document of an undo row gives the amount back to its own detail.
  virtual void UnUpdateRPDetail(std::string_view props, foundation::DictionaryPtr& row) = 0;
  /// Saves a new other receivable (FRP 1) or other payable bill with its lines, its ledger row
  /// (linked by FRPBillID) and one collection or payment plan of the ledger row over the bill;
  /// returns the bill's FBillID.
  virtual int32_t SaveRPBill(std::string_view props, foundation::DictionaryPtr& head, foundation::VectorPtr& lines) = 0;
  /// Saves a new receipt, payment, advance or refund bill with its ledger row; returns FBillID.
  virtual int32_t SaveReceiveBillCheck(std::string_view props, foundation::DictionaryPtr& head,
                                       foundation::ObjectPtr& unused) = 0;
  /// Saves the lines of receive bill `bill_id`.
  virtual void SaveReceiveBillCheckEntry(std::string_view props, int32_t bill_id, foundation::VectorPtr& lines) = 0;
};

/// The default updater: the collection or payment plans of the ledger row (t_rp_Plan_Ar or
/// t_rp_Plan_Ap by the ledger row's FRP, plans by FOrgID) follow the verified amounts in date order; bills go to t_rp_ARPBill,
/// t_rp_ARPBillEntry, t_rp_NewReceiveBill and t_rp_ARBillOfSH with their t_RP_Contact rows.
std::shared_ptr<platform::Component> CreateBillUpdateComponent();

}  // namespace davuz::outside
