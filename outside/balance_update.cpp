// The default balance poster: a transfer row's amounts go to the partner balance of its side,
// partner, currency and period, and come off it again when the verification is undone.
#include "outside/balance_update.h"

#include <string>

#include "db/connection.h"
#include "foundation/cparse.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "platform/call_scope.h"

namespace davuz::outside {
namespace {

constexpr const char* kPostSource = "ziredOzed.NewBalUpdate.Post";

int32_t IntOrZero(const Variant& value) { return value.IsNull() || value.IsEmpty() ? 0 : value.ToLong(); }
Currency MoneyOrZero(const Variant& value) {
  return value.IsNull() || value.IsEmpty() ? Currency{} : value.ToCurrency();
}

// A receivable transfer row settles what the customer owes: it is credited to the customer's
// balance. A payable one settles what is owed to the supplier: it is debited to the supplier's.
// Each posting only ever adds to one pair of columns, so taking it back subtracts exactly what
// the posting added; a balance row left with nothing in it is removed, so that posting and
// taking back leave the table as it was.
//
// The side is the transfer row's own FRP, not the `arp` of the call: the save posts with the
// document's side, but the undo takes back every transfer row of a verification with the
// verification's side, also for a payable document set against receivables. Both calls must
// meet the same balance row.
class TableBalancePoster final : public BalanceUpdateService {
 public:
  void Post(std::string_view props, int16_t type, int32_t& FID, bool post, bool /*arp*/) override {
    platform::CallScope scope(*this);
    foundation::CParse parse;
    parse.ParseString(props);
    db::Connection connection;
    connection.Open(parse.ConStr(), GetObjectContext()->transaction().get());
    foundation::RecordsetPtr rs = connection.Execute(
        "select FRP,FCustomer,FCurrencyID,FYear,FPeriod,FAmount,FAmountFor from t_RP_Contact where FID=" +
        std::to_string(FID) + " and FType=" + std::to_string(type));
    if (!rs->IsOpen() || rs->IsEOF()) {
      connection.Close();
      throw ComError(foundation::err::kRecordMissing, kPostSource,
                     "The ledger row " + std::to_string(FID) + " of type " + std::to_string(type) + " does not exist");
    }
    const int32_t rp = IntOrZero(rs->Value("FRP"));
    const std::string values = std::to_string(rp) + "," + std::to_string(IntOrZero(rs->Value("FCustomer"))) + "," +
                               std::to_string(IntOrZero(rs->Value("FCurrencyID"))) + "," +
                               std::to_string(IntOrZero(rs->Value("FYear"))) + "," +
                               std::to_string(IntOrZero(rs->Value("FPeriod")));
    const std::string key = " where FRP=" + std::to_string(rp) +
                            " and FCustomer=" + std::to_string(IntOrZero(rs->Value("FCustomer"))) +
                            " and FCurrencyID=" + std::to_string(IntOrZero(rs->Value("FCurrencyID"))) +
                            " and FYear=" + std::to_string(IntOrZero(rs->Value("FYear"))) +
                            " and FPeriod=" + std::to_string(IntOrZero(rs->Value("FPeriod")));
    Currency amount = MoneyOrZero(rs->Value("FAmount"));
    Currency amount_for = MoneyOrZero(rs->Value("FAmountFor"));
    if (!post) {
      amount = -amount;
      amount_for = -amount_for;
    }
    if (!amount.IsZero() || !amount_for.IsZero()) {
      const std::string column = rp == 1 ? "FCredit" : "FDebit";
      int64_t updated = 0;
      connection.Execute("update t_rp_ContactBal set " + column + "=" + column + "+(" + amount.ToString() + ")," +
                             column + "For=" + column + "For+(" + amount_for.ToString() + ")" + key,
                         updated);
      if (updated <= 0) {
        // No balance yet for this partner, currency and period. A taking back without its
        // posting (a row posted before balances were kept) starts the balance below zero, so
        // that the balance stays the sum of what was posted and taken back.
        connection.Execute("insert into t_rp_ContactBal (FRP,FCustomer,FCurrencyID,FYear,FPeriod," + column + "," +
                           column + "For) values (" + values + "," + amount.ToString() + "," +
                           amount_for.ToString() + ")");
      }
      connection.Execute("delete from t_rp_ContactBal" + key +
                         " and FDebit=0 and FCredit=0 and FDebitFor=0 and FCreditFor=0");
    }
    connection.Close();
    GetObjectContext()->SetComplete();
  }
};

}  // namespace

std::shared_ptr<platform::Component> CreateBalanceUpdateComponent() {
  return std::make_shared<TableBalancePoster>();
}

}  // namespace davuz::outside
