// The allocation of open lines on a table of cases (pairing order, contract and order numbers,
// refunds, credit notes, shares of foreign-currency lines), and SetAutoCheckRs with its
// allocation recordset.
#include "outside/amount_settlement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automatic/row_candidates.h"
#include "component/register_components.h"
#include "foundation/vocabulary.h"
#include "platform/component_registry.h"

namespace davuz::test {
namespace {

Currency M(const char* text) { return Currency::Parse(text); }

/// One open line offered to the allocation.
struct Offer {
  int contact;
  const char* offer_for;  ///< FCheckAmountFor
  const char* offer;      ///< FCheckAmount ("" = offer_for)
  const char* contract = "";
  const char* order = "";
};

foundation::RecordsetPtr Lines(const std::vector<Offer>& offers) {
  foundation::RecordsetPtr rs = automatic::BuildAllocationRecordset();
  int entry = 0;
  for (const Offer& offer : offers) {
    rs->AddNew();
    rs->SetValue("FID", Variant(int32_t{offer.contact}));
    rs->SetValue("FBillID", Variant(int32_t{offer.contact}));
    rs->SetValue("FEntryID", Variant(int32_t{++entry}));
    rs->SetValue("FType", Variant(int32_t{3}));
    const Currency offered_for = M(offer.offer_for);
    const Currency offered = std::string(offer.offer).empty() ? offered_for : M(offer.offer);
    rs->SetValue("FCheckAmountFor", Variant(offered_for));
    rs->SetValue("FCheckAmount", Variant(offered));
    rs->SetValue("FRemainAmountFor", Variant(offered_for.Abs()));
    rs->SetValue("FRemainAmount", Variant(offered.Abs()));
    rs->SetValue("FCheckQty", Variant(10.0));
    rs->SetValue("FRemainQty", Variant(10.0));
    rs->SetValue("FContractNo", Variant(offer.contract));
    rs->SetValue("FOrderNo", Variant(offer.order));
  }
  return rs;
}

struct Taken {
  int contact;
  const char* amount_for;
  const char* amount;
};

struct AllocationCase {
  const char* name;
  std::vector<Offer> debit;
  std::vector<Offer> settlement;
  std::vector<Taken> taken;  ///< the allocated lines in order (debit lines first)
};

TEST(AllocationTest, PairsOldestFirstAndKeepsBothSidesEqual) {
  const std::vector<AllocationCase> cases = {
      {"oldest invoices first; the last takes the rest",
       {{1, "100", ""}, {2, "50", ""}},
       {{3, "120", ""}},
       {{1, "100", "100"}, {2, "20", "20"}, {3, "120", "120"}}},
      {"more receipts than invoices: the oldest receipts are used",
       {{1, "100", ""}},
       {{2, "60", ""}, {3, "60", ""}, {4, "60", ""}},
       {{1, "100", "100"}, {2, "60", "60"}, {3, "40", "40"}}},
      {"same contract number first",
       {{1, "100", "", "HT-1"}, {2, "100", ""}},
       {{3, "100", ""}, {4, "100", "", "HT-1"}},
       {{1, "100", "100"}, {2, "100", "100"}, {3, "100", "100"}, {4, "100", "100"}}},
      {"same contract number first, partly",
       {{1, "100", "", "HT-1"}, {2, "100", ""}},
       {{3, "50", ""}, {4, "80", "", "HT-1"}},
       {{1, "100", "100"}, {2, "30", "30"}, {3, "50", "50"}, {4, "80", "80"}}},
      {"same order number before the rest",
       {{1, "40", "", "", "SO-2"}, {2, "40", "", "", "SO-1"}},
       {{3, "40", "", "", "SO-1"}},
       {{2, "40", "40"}, {3, "40", "40"}}},
      {"a refund is paid by receipts like an invoice",
       {{1, "100", ""}},
       {{2, "150", ""}, {3, "-30", ""}},
       {{1, "100", "100"}, {2, "130", "130"}, {3, "-30", "-30"}}},
      {"a credit note settles invoices without receipts",
       {{1, "100", ""}, {2, "-40", ""}},
       {},
       {{1, "40", "40"}, {2, "-40", "-40"}}},
      {"a line in part takes its share of the local amount",
       {{1, "100", "700"}},
       {{2, "30", "210"}},
       {{1, "30", "210"}, {2, "30", "210"}}},
      {"a share rounds to four decimals",
       {{1, "3", "1000"}},
       {{2, "1", "7"}},
       {{1, "1", "333.3333"}, {2, "1", "7"}}},
      {"nothing on the other direction: nothing allocated", {{1, "100", ""}, {2, "50", ""}}, {}, {}},
  };
  for (const AllocationCase& c : cases) {
    SCOPED_TRACE(c.name);
    foundation::RecordsetPtr debit = Lines(c.debit);
    foundation::RecordsetPtr settlement = c.settlement.empty() ? nullptr : Lines(c.settlement);
    foundation::VectorPtr lines = outside::AllocateLines(debit.get(), settlement.get());
    ASSERT_EQ(lines->UBound(), static_cast<int>(c.taken.size()));
    Currency debit_total;
    Currency settlement_total;
    for (size_t index = 0; index < c.taken.size(); ++index) {
      const foundation::DictionaryPtr& line = lines->Item(static_cast<int>(index) + 1);
      EXPECT_EQ(line->Value("FContactID").ToLong(), c.taken[index].contact) << index;
      EXPECT_EQ(line->Value("FCheckAmountFor").ToCurrency(), M(c.taken[index].amount_for)) << index;
      EXPECT_EQ(line->Value("FCheckAmount").ToCurrency(), M(c.taken[index].amount)) << index;
      const bool on_debit = c.taken[index].contact <= static_cast<int>(c.debit.size());
      (on_debit ? debit_total : settlement_total) += line->Value("FCheckAmountFor").ToCurrency();
    }
    // What is verified against what: both sides the same total (a credit note nets to 0).
    if (!c.settlement.empty()) {
      EXPECT_EQ(debit_total, settlement_total);
    }
  }
}

TEST(AllocationTest, LinesCarryWhatAVerificationEntryNeeds) {
  foundation::VectorPtr lines = outside::AllocateLines(Lines({{1, "100", ""}}).get(), Lines({{2, "40", ""}}).get());
  ASSERT_EQ(lines->UBound(), 2);
  const foundation::DictionaryPtr& invoice = lines->Item(1);
  EXPECT_EQ(invoice->Value("FRemainAmount").ToCurrency(), M("60"));
  EXPECT_DOUBLE_EQ(invoice->Value("FCheckQuantity").ToDouble(), 4.0);
  EXPECT_DOUBLE_EQ(invoice->Value("FRemainQuantity").ToDouble(), 6.0);
  for (const char* key : {"FType", "FIsinit", "FBillID", "FEntryID", "FContractNo", "FOrderNo", "FRP"}) {
    EXPECT_TRUE(invoice->Lookup(key)) << key;
  }
}

TEST(AllocationTest, ComponentRefusesModesItDoesNotOffer) {
  component::RegisterComponents();
  auto settle = platform::ComponentRegistry::Instance().CreateObjectAs<outside::AmountSettlementService>(
      outside::kAmountSettlementProgId);
  foundation::RecordsetPtr debit = Lines({{1, "100", ""}});
  foundation::RecordsetPtr settlement = Lines({{2, "100", ""}});
  foundation::VectorPtr lines = Vector::Create();
  EXPECT_FALSE(settle->AmtSettlement("", debit, settlement, lines, 1, 1));
  EXPECT_TRUE(settle->AmtSettlement("", debit, settlement, lines, 0, 1));
  EXPECT_EQ(lines->UBound(), 2);
}

TEST(SetAutoCheckRsTest, CopiesRowsAndTellsASignChange) {
  struct Case {
    std::vector<const char*> amounts;
    bool changes;
  };
  for (const Case& c : {Case{{"100", "0", "-50"}, false}, Case{{"100", "-50"}, true}, Case{{"-5", "-7"}, false},
                        Case{{}, false}}) {
    // The candidate rows carry every column SetAutoCheckRs copies by name.
    foundation::RecordsetPtr candidates = automatic::BuildAllocationRecordset();
    int id = 0;
    for (const char* amount : c.amounts) {
      candidates->AddNew();
      candidates->SetValue("FID", Variant(int32_t{++id}));
      candidates->SetValue("FCheckAmountFor", Variant(M(amount)));
      candidates->SetValue("FContractNo", Variant("HT-" + std::to_string(id)));
    }
    foundation::RecordsetPtr out;
    EXPECT_EQ(automatic::SetAutoCheckRs(candidates, out), c.changes);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->FieldCount(), 49);
    EXPECT_EQ(out->Fields()[0].name, "FID");
    EXPECT_EQ(out->Fields()[48].name, "FRemark");
    ASSERT_EQ(out->RecordCount(), static_cast<int>(c.amounts.size()));
    if (!c.amounts.empty()) {
      out->MoveFirst();
      EXPECT_EQ(out->Value("FContractNo").ToString(), "HT-1");
      EXPECT_EQ(out->Value("FSRCAmount").ToCurrency(), M("0"));
    }
  }
}

}  // namespace
}  // namespace davuz::test
