// The open-document list for older clients on the bill check ledger: the documents to be
// settled and the settling documents by type and manner, the association lists with their two
// bill ids, the caller's filter, and once per shape the exact statement.
#include "selection/open_documents_old.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/new_bill_check.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "tests/selection/bill_check_fixture.h"
#include "tests/selection/golden_statements.h"

namespace davuz::test {
namespace {

using Texts = std::vector<std::string>;
using selection::OldListOptions;

// Takes plain int literals and narrows them to the 16-bit option fields. Manners count from 1
// here: 1 by document, 2 by item quantity, 3 by association, one higher than the manners getlist
// takes. The payable side has to be asked for with arp = false.
OldListOptions Old(bool bSR, int check_type, int manner, bool arp = true, std::string filter = "") {
  OldListOptions options;
  options.bSR = bSR;
  options.iCheckType = static_cast<int16_t>(check_type);
  options.iCheckManner = static_cast<int16_t>(manner);
  options.arp = arp;
  options.strFilter = std::move(filter);
  return options;
}

// Sets both keys even when they are false, so a case that passes Includes(false, true) differs
// from one that passes an empty Variant and gives no keys.
Variant Includes(bool ar_bill, bool ic_item) {
  foundation::DictionaryPtr props = Dictionary::Create();
  props->Set("bIncludeArBill", Variant(ar_bill));
  props->Set("bIncludeIcItem", Variant(ic_item));
  return Variant(props);
}

class OpenDocumentsOldTest : public BillCheckFixture {
 protected:
  // Leaving out props hands GetListOld an empty Variant, which must be accepted as "no inclusions
  // asked for".
  foundation::RecordsetPtr List(const OldListOptions& options, const Variant& props = Variant()) {
    return selection::GetListOld(*frame_, sdsn_, options, props);
  }
};

TEST_F(OpenDocumentsOldTest, EachListOffersItsDocuments) {
  struct Case {
    const char* label;
    OldListOptions options;
    Variant props;
    Texts numbers;
  };
  // Texts are compared element by element, so the row order is part of the expectation. The first
  // two cases differ just in bIncludeArBill, and INV-1 is the difference between their lists.
  const Case cases[] = {
      // INV-1 is referred to by a receipt line and so left out; INV-2 is not audited.
      {"to be settled, by document", Old(true, 0, 1), Variant(), {"BEG-1", "AR-12", "AR-13", "AR-11", "AR-14"}},
      {"to be settled, with referred invoices", Old(true, 0, 1), Includes(true, false),
       {"BEG-1", "INV-1", "AR-12", "AR-13", "AR-11", "AR-14"}},
      {"to be settled, by item quantity", Old(true, 0, 2), Variant(), {"BEG-1", "INV-1"}},
      {"settling receipts", Old(false, 0, 1), Variant(), {"RC-21", "RF-23", "RC-24"}},
      {"settling advances and refunds", Old(false, 1, 1), Variant(), {"RF-23"}},
      // Receivable against payable: the payable side's documents settle.
      {"settling payables", Old(false, 2, 1), Variant(), {"PI-31"}},
      {"the caller's filter", Old(true, 0, 1, true, "b.FCustomer=502"), Variant(), {"AR-11", "AR-14"}},
      // Association with another type offers nothing.
      {"association of type 1", Old(true, 1, 3), Variant(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Column(List(c.options, c.props), "FNumber"), c.numbers);
  }
}

// Two columns are called FBillID, so this test reads them by position; a lookup by name could not
// tell the document's id from the receipt's.
TEST_F(OpenDocumentsOldTest, AssociationListsCarryTheReceiptsAndTheirAmounts) {
  // Documents that receipt lines refer to: the document's FBillID first, the receipt's second.
  const foundation::RecordsetPtr settled = List(Old(true, 0, 3));
  EXPECT_EQ(Column(settled, "FNumber"), (Texts{"INV-1"}));
  // An ASSERT, because the checks below index fields 5 and 25 and must not run on a narrower
  // recordset.
  ASSERT_EQ(settled->Fields().size(), 30U);
  EXPECT_EQ(settled->Fields()[5].name, "FBillID");
  EXPECT_EQ(settled->Fields()[25].name, "FBillID");
  EXPECT_EQ(settled->Rows()[0][25].ToString(), "21");
  // 75 is the amount of the one line of receipt 21 that refers to INV-1, not the receipt's total.
  EXPECT_EQ(Column(settled, "FBenCHX"), (Texts{"75"}));

  // Receipts bound to association, with the total of their lines.
  Exec("update t_RP_Contact set FCheckType=3 where FID=21");
  // The update above is needed first: the settling side offers a receipt by association when its
  // FCheckType is 3. Its amount is then the sum of its lines, 75 + 25 = 100.
  const foundation::RecordsetPtr settling = List(Old(false, 0, 3));
  EXPECT_EQ(Column(settling, "FNumber"), (Texts{"RC-21"}));
  EXPECT_EQ(Column(settling, "FBenCHX"), (Texts{"100"}));
  EXPECT_EQ(Column(settling, "fsettleamount"), (Texts{"0"}));
}

TEST_F(OpenDocumentsOldTest, FilterThatWouldBeginAnotherStatementIsRefusedAndRunsNothing) {
  // Taken before the call, so that the comparison after the catch shows whether the delete hidden
  // in the filter took effect.
  const int before = Count("t_RP_Contact");
  try {
    List(Old(true, 0, 1, true, "1=1 delete from t_RP_Contact"));
    ADD_FAILURE() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number(), foundation::err::kDbCommandError);
    EXPECT_EQ(error.source(), "davuzEvoro.NewBillCheck.getlist_old");
  }
  // Stands outside the try block, so the rows are counted whether or not the call threw.
  EXPECT_EQ(Count("t_RP_Contact"), before);
}

TEST_F(OpenDocumentsOldTest, ReachedThroughThePublicClass) {
  const auto check =
      platform::ComponentRegistry::Instance().CreateObjectAs<component::NewBillCheck>("davuzEvoro.NewBillCheck");
  // The expected numbers are those the direct call gives for Old(false, 0, 1), which ties the
  // public method's argument order to the option fields.
  const foundation::RecordsetPtr rs = check->getlist_old(sdsn_, "", false, 0, true, 1, Variant());
  EXPECT_EQ(Column(rs, "FNumber"), (Texts{"RC-21", "RF-23", "RC-24"}));
  EXPECT_EQ(Column(rs, "FCustomerName"), (Texts{"Zenith", "Zenith", "Zenith"}));
}

TEST_F(OpenDocumentsOldTest, StatementOfEachShapeIsTheLedgersText) {
  struct Case {
    const char* shape;
    OldListOptions options;
    Variant props;
  };
  // Shape is the name under which ExpectGolden looks up the expected text, so renaming a case
  // means renaming its golden entry too.
  const Case cases[] = {
      {"old_settled_by_document", Old(true, 0, 1), Includes(false, true)},
      {"old_settled_advances_with_filter", Old(true, 5, 1, true, "b.FCustomer>0"), Variant()},
      {"old_settled_by_quantity_payable", Old(true, 1, 2, false), Variant()},
      {"old_settled_association", Old(true, 0, 3), Variant()},
      {"old_settled_association_other_type", Old(true, 4, 3), Variant()},
      {"old_settling_receipts_by_document", Old(false, 0, 1), Includes(true, true)},
      {"old_settling_association", Old(false, 0, 3), Variant()},
      {"old_settling_other_side_by_quantity", Old(false, 2, 2, false), Variant()},
      {"old_settling_offsets_payable", Old(false, 6, 2, false), Variant()},
      {"old_settling_transfer", Old(false, 3, 1), Variant()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    StartTrace();
    List(c.options, c.props);
    StopTrace();
    // The prefix picks the list statement out of whatever else the call sent to the database. It
    // is matched as written, and differs from the "Select * from (" of the newer list.
    ExpectGolden(c.shape, IssuedStarting("select b.FID"));
  }
}

}  // namespace
}  // namespace davuz::test
