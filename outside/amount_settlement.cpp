// The allocation of open lines: both directions paired oldest first, same contract and same
// order number first, each pair taking the smaller open amount; and the public service class.
#include "outside/amount_settlement.h"

#include <string>
#include <vector>

#include "foundation/vocabulary.h"
#include "outside/default_account.h"
#include "platform/call_scope.h"

namespace davuz::outside {
namespace {

/// One open line of either side.
struct OpenLine {
  const Recordset* rs = nullptr;
  size_t row = 0;
  Currency offer_for;  ///< FCheckAmountFor: what the line offers, signed
  Currency open;       ///< what it still offers, as a magnitude
  Currency taken;      ///< what the pairs gave it, as a magnitude
  std::string contract;
  std::string order;

  Variant Get(const char* name) const {
    const int index = rs->FieldIndex(name);
    return index < 0 ? Variant() : rs->Rows()[row][static_cast<size_t>(index)];
  }
};

Currency MoneyOf(const Variant& value) { return value.IsNull() || value.IsEmpty() ? Currency{} : value.ToCurrency(); }
double NumberOf(const Variant& value) { return value.IsNull() || value.IsEmpty() ? 0.0 : value.ToDouble(); }
std::string TextOf(const Variant& value) { return value.IsNull() || value.IsEmpty() ? "" : value.ToString(); }

/// Pairs the lines of `to_settle` with those of `settling` that `same` accepts, in order.
template <class Same>
void Pair(std::vector<OpenLine*>& to_settle, std::vector<OpenLine*>& settling, Same same) {
  for (OpenLine* debit : to_settle) {
    for (OpenLine* credit : settling) {
      if (debit->open.IsZero()) break;
      if (credit->open.IsZero() || !same(*debit, *credit)) continue;
      const Currency amount = debit->open < credit->open ? debit->open : credit->open;
      debit->open -= amount;
      debit->taken += amount;
      credit->open -= amount;
      credit->taken += amount;
    }
  }
}

/// The entry line of a line that takes part.
foundation::DictionaryPtr AllocatedLine(const OpenLine& line) {
  foundation::DictionaryPtr out = Dictionary::Create();
  out->Set("FContactID", line.Get("FID"));
  for (const char* key : {"FType", "FIsinit", "FBillID", "FInvoiceID", "FEntryID", "FDetailID", "FItemID", "FUnitID",
                          "FAuxPropID", "FTaxPrice", "FRP", "FContractNo", "FContractEntryID", "FOrderNo",
                          "FOrderEntryID"}) {
    const Variant& value = line.Get(key);
    out->Set(key, value.IsNull() || value.IsEmpty() ? Variant(int32_t{0}) : value);
  }
  out->Set("FContractNo", Variant(line.contract));
  out->Set("FOrderNo", Variant(line.order));
  const Currency offer = MoneyOf(line.Get("FCheckAmount"));
  const double quantity = NumberOf(line.Get("FCheckQty"));
  const bool whole = line.taken == line.offer_for.Abs();
  const Currency check_for = line.offer_for.IsNegative() ? -line.taken : line.taken;
  const Currency check = whole ? offer : offer.Share(check_for, line.offer_for);
  const double check_quantity =
      whole ? quantity : quantity * (check_for.ToDouble() / line.offer_for.ToDouble());
  out->Set("FCheckAmountFor", Variant(check_for));
  out->Set("FCheckAmount", Variant(check));
  out->Set("FCheckQuantity", Variant(check_quantity));
  // A refund offers its remaining amount negated: what remains falls by the magnitude.
  const Currency remain_for = MoneyOf(line.Get("FRemainAmountFor"));
  const Currency remain = MoneyOf(line.Get("FRemainAmount"));
  const bool negated = line.offer_for.Sign() * remain_for.Sign() == -1;
  out->Set("FRemainAmountFor", Variant(negated ? remain_for + check_for : remain_for - check_for));
  out->Set("FRemainAmount", Variant(negated ? remain + check : remain - check));
  out->Set("FRemainQuantity", Variant(NumberOf(line.Get("FRemainQty")) - (negated ? -check_quantity : check_quantity)));
  return out;
}

class ArpPublicComponent final : public platform::Component,
                                 public DefaultAccountService,
                                 public AmountSettlementService {
 public:
  int32_t GetDefaultAcctID(std::string_view props, int32_t item_class_id, int32_t item_id,
                           int32_t class_type_id) override {
    return LookUpDefaultAccount(props, GetObjectContext()->transaction().get(), item_class_id, item_id,
                                class_type_id);
  }

  bool AmtSettlement(std::string_view, foundation::RecordsetPtr& debit, foundation::RecordsetPtr& settlement,
                     foundation::VectorPtr& lines, int16_t mode, int16_t order) override {
    platform::CallScope scope(*this);
    if (mode != 0 || order != 1) return false;
    lines = AllocateLines(debit.get(), settlement.get());
    GetObjectContext()->SetComplete();
    return true;
  }
};

}  // namespace

foundation::VectorPtr AllocateLines(const Recordset* debit, const Recordset* settlement) {
  std::vector<OpenLine> all;
  const auto read = [&](const Recordset* rs) {
    if (rs == nullptr || !rs->IsOpen()) return;
    for (size_t row = 0; row < rs->Rows().size(); ++row) {
      OpenLine line;
      line.rs = rs;
      line.row = row;
      line.offer_for = MoneyOf(line.Get("FCheckAmountFor"));
      line.open = line.offer_for.Abs();
      line.contract = TextOf(line.Get("FContractNo"));
      line.order = TextOf(line.Get("FOrderNo"));
      all.push_back(line);
    }
  };
  read(debit);
  const size_t debit_count = all.size();
  read(settlement);

  // The two directions: what is to be settled (invoices, refunds) and what settles it
  // (receipts, credit notes); the other side's lines come before the own side's.
  std::vector<OpenLine*> to_settle;
  std::vector<OpenLine*> settling;
  for (size_t index = 0; index < debit_count; ++index) {
    if (all[index].offer_for > Currency{}) to_settle.push_back(&all[index]);
  }
  for (size_t index = debit_count; index < all.size(); ++index) {
    if (all[index].offer_for < Currency{}) to_settle.push_back(&all[index]);
  }
  for (size_t index = debit_count; index < all.size(); ++index) {
    if (all[index].offer_for > Currency{}) settling.push_back(&all[index]);
  }
  for (size_t index = 0; index < debit_count; ++index) {
    if (all[index].offer_for < Currency{}) settling.push_back(&all[index]);
  }

  Pair(to_settle, settling, [](const OpenLine& a, const OpenLine& b) { return !a.contract.empty() && a.contract == b.contract; });
  Pair(to_settle, settling, [](const OpenLine& a, const OpenLine& b) { return !a.order.empty() && a.order == b.order; });
  Pair(to_settle, settling, [](const OpenLine&, const OpenLine&) { return true; });

  foundation::VectorPtr lines = Vector::Create();
  for (const OpenLine& line : all) {
    if (!line.taken.IsZero()) lines->Add(AllocatedLine(line));
  }
  return lines;
}

std::shared_ptr<platform::Component> CreateArpPublicComponent() { return std::make_shared<ArpPublicComponent>(); }

}  // namespace davuz::outside
