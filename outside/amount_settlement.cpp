// The allocation of open lines: both directions paired oldest first, same contract and same
// order number first, each pair taking the smaller open amount; and the public service class.
#include "outside/amount_settlement.h"

#include <array>
#include <string>
#include <vector>

#include "foundation/vocabulary.h"
#include "outside/default_account.h"
#include "platform/call_scope.h"

namespace davuz::outside {
namespace {

/// The columns of an allocation recordset that the allocation reads.
enum Column {
  kFID, kFType, kFIsinit, kFBillID, kFInvoiceID, kFEntryID, kFDetailID, kFItemID, kFUnitID, kFAuxPropID,
  kFTaxPrice, kFRP, kFContractNo, kFContractEntryID, kFOrderNo, kFOrderEntryID, kFCheckAmountFor, kFCheckAmount,
  kFCheckQty, kFRemainAmountFor, kFRemainAmount, kFRemainQty, kColumnCount
};
constexpr const char* kColumnNames[kColumnCount] = {
    "FID", "FType", "FIsinit", "FBillID", "FInvoiceID", "FEntryID", "FDetailID", "FItemID", "FUnitID",
    "FAuxPropID", "FTaxPrice", "FRP", "FContractNo", "FContractEntryID", "FOrderNo", "FOrderEntryID",
    "FCheckAmountFor", "FCheckAmount", "FCheckQty", "FRemainAmountFor", "FRemainAmount", "FRemainQty"};

/// Where each column stands in one recordset (-1: it has none), found once per recordset
/// rather than by name for every value read.
using ColumnIndexes = std::array<int, kColumnCount>;

ColumnIndexes IndexesOf(const Recordset& rs) {
  ColumnIndexes indexes{};
  for (int column = 0; column < kColumnCount; ++column) indexes[column] = rs.FieldIndex(kColumnNames[column]);
  return indexes;
}

/// One open line of either side.
struct OpenLine {
  const Recordset* rs = nullptr;
  const ColumnIndexes* columns = nullptr;
  size_t row = 0;
  Currency offer_for;  ///< FCheckAmountFor: what the line offers, signed
  Currency open;       ///< what it still offers, as a magnitude
  Currency taken;      ///< what the pairs gave it, as a magnitude
  std::string contract;
  std::string order;

  Variant Get(Column column) const {
    const int index = (*columns)[column];
    return index < 0 ? Variant() : rs->Rows()[row][static_cast<size_t>(index)];
  }
};

Currency MoneyOf(const Variant& value) { return value.IsNull() || value.IsEmpty() ? Currency{} : value.ToCurrency(); }
double NumberOf(const Variant& value) { return value.IsNull() || value.IsEmpty() ? 0.0 : value.ToDouble(); }
std::string TextOf(const Variant& value) { return value.IsNull() || value.IsEmpty() ? "" : value.ToString(); }

/// Pairs the lines of `to_settle` that `pairs` admits with those of `settling` that `same`
/// accepts, in order. A settling line once used up stays so: the leading ones are passed over.
template <class Pairs, class Same>
void Pair(std::vector<OpenLine*>& to_settle, std::vector<OpenLine*>& settling, Pairs pairs, Same same) {
  size_t first_open = 0;
  for (OpenLine* debit : to_settle) {
    if (debit->open.IsZero() || !pairs(*debit)) continue;
    while (first_open < settling.size() && settling[first_open]->open.IsZero()) ++first_open;
    for (size_t at = first_open; at < settling.size(); ++at) {
      OpenLine* credit = settling[at];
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
  out->Set("FContactID", line.Get(kFID));
  for (const Column column : {kFType, kFIsinit, kFBillID, kFInvoiceID, kFEntryID, kFDetailID, kFItemID, kFUnitID,
                              kFAuxPropID, kFTaxPrice, kFRP, kFContractNo, kFContractEntryID, kFOrderNo,
                              kFOrderEntryID}) {
    const Variant& value = line.Get(column);
    out->Set(kColumnNames[column], value.IsNull() || value.IsEmpty() ? Variant(int32_t{0}) : value);
  }
  out->Set("FContractNo", Variant(line.contract));
  out->Set("FOrderNo", Variant(line.order));
  const Currency offer = MoneyOf(line.Get(kFCheckAmount));
  const double quantity = NumberOf(line.Get(kFCheckQty));
  const bool whole = line.taken == line.offer_for.Abs();
  const Currency check_for = line.offer_for.IsNegative() ? -line.taken : line.taken;
  const Currency check = whole ? offer : offer.Share(check_for, line.offer_for);
  const double check_quantity =
      whole ? quantity : quantity * (check_for.ToDouble() / line.offer_for.ToDouble());
  out->Set("FCheckAmountFor", Variant(check_for));
  out->Set("FCheckAmount", Variant(check));
  out->Set("FCheckQuantity", Variant(check_quantity));
  // A refund offers its remaining amount negated: what remains falls by the magnitude.
  const Currency remain_for = MoneyOf(line.Get(kFRemainAmountFor));
  const Currency remain = MoneyOf(line.Get(kFRemainAmount));
  const bool negated = line.offer_for.Sign() * remain_for.Sign() == -1;
  out->Set("FRemainAmountFor", Variant(negated ? remain_for + check_for : remain_for - check_for));
  out->Set("FRemainAmount", Variant(negated ? remain + check : remain - check));
  out->Set("FRemainQuantity", Variant(NumberOf(line.Get(kFRemainQty)) - (negated ? -check_quantity : check_quantity)));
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
  const ColumnIndexes debit_columns = debit != nullptr ? IndexesOf(*debit) : ColumnIndexes{};
  const ColumnIndexes settlement_columns = settlement != nullptr ? IndexesOf(*settlement) : ColumnIndexes{};
  const auto read = [&](const Recordset* rs, const ColumnIndexes& columns) {
    if (rs == nullptr || !rs->IsOpen()) return;
    all.reserve(all.size() + rs->Rows().size());
    for (size_t row = 0; row < rs->Rows().size(); ++row) {
      OpenLine line;
      line.rs = rs;
      line.columns = &columns;
      line.row = row;
      line.offer_for = MoneyOf(line.Get(kFCheckAmountFor));
      line.open = line.offer_for.Abs();
      line.contract = TextOf(line.Get(kFContractNo));
      line.order = TextOf(line.Get(kFOrderNo));
      all.push_back(std::move(line));
    }
  };
  read(debit, debit_columns);
  const size_t debit_count = all.size();
  read(settlement, settlement_columns);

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

  Pair(
      to_settle, settling, [](const OpenLine& a) { return !a.contract.empty(); },
      [](const OpenLine& a, const OpenLine& b) { return a.contract == b.contract; });
  Pair(
      to_settle, settling, [](const OpenLine& a) { return !a.order.empty(); },
      [](const OpenLine& a, const OpenLine& b) { return a.order == b.order; });
  Pair(
      to_settle, settling, [](const OpenLine&) { return true; }, [](const OpenLine&, const OpenLine&) { return true; });

  foundation::VectorPtr lines = Vector::Create();
  for (const OpenLine& line : all) {
    if (!line.taken.IsZero()) lines->Add(AllocatedLine(line));
  }
  return lines;
}

std::shared_ptr<platform::Component> CreateArpPublicComponent() { return std::make_shared<ArpPublicComponent>(); }

}  // namespace davuz::outside
