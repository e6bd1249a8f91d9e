// The shapes of the robustness tests on the demo ledger and the client rows built from them,
// as the manual verification screen sends them.
#include "tests/robust/check_shapes.h"

#include "foundation/vocabulary.h"
#include "host/property_string.h"
#include "schema/installation_rows.h"
#include "tests/support/check_rows.h"

namespace davuz::robust {

// Turns fixed combinations of demo documents into the bill rows and detail lines of a verification
// request. AllShapes names ledger rows by FID, so it depends on the demo data keeping those
// numbers. ResolveShapes then reads each row's type, opening flag, source key and descriptive
// fields from the ledger, and has to run before BuildCheck, which copies them into the request.
// SmallestRemaining gives an amount that no document of a shape falls short of, and
// AdministratorSdsn builds the property string for the session.
std::vector<CheckShape> AllShapes() {
  return {
      // Customer 1004: receipt SKD000004 (4,000.00) settles sales invoice XSFP000004 (2,759.46).
      {"kind 0: receipt against sales invoice", 0, true, {{.contact = 4, .entry = 2}, {.contact = 28, .entry = 1}}},
      // Customer 1001: receipt SKD000001 against sales invoice XSFP000001 (shared with kind 2).
      {"kind 0: receipt against a contract invoice", 0, true, {{.contact = 1, .entry = 1}, {.contact = 25, .entry = 1}}},
      // Supplier 2001: payment FKD000017 against purchase invoice CGFP000001.
      {"kind 0: payment against purchase invoice", 0, false, {{.contact = 45, .entry = 1}, {.contact = 55, .entry = 1}}},
      // Customer 1011: advance receipt YSD000012 against sales invoice XSFP000011.
      {"kind 1: advance receipt against receivable", 1, true, {{.contact = 11, .entry = 2}, {.contact = 36, .entry = 1}}},
      // Customer 1001's invoice (its line executing contract entry 2) against purchase invoice
      // CGFP000002 of the payable side.
      {"kind 2: receivable against payable", 2, true,
       {{.contact = 1, .entry = 2, .keys = {{"FTransfer", Variant(int32_t{1})}, {"FOpposite", Variant(int32_t{0})}}},
        {.contact = 46, .entry = 1, .keys = {{"FTransfer", Variant(int32_t{1})}, {"FOpposite", Variant(int32_t{1})}}}}},
      // Customer 1006's sales invoice XSFP000006 transferred to customer 1009.
      {"kind 3: receivable transferred to another customer", 3, true,
       {{.contact = 6, .entry = 1,
         .keys = {{"FItemClassID2", Variant(int32_t{1})}, {"FTransferCustomer", Variant(int32_t{1009})}}}}},
      // Customer 1013's advance receipt YSD000014 transferred to customer 1008.
      {"kind 4: advance receipt transferred to another customer", 4, true,
       {{.contact = 38, .entry = 1,
         .keys = {{"FItemClassID2", Variant(int32_t{1})}, {"FTransferCustomer", Variant(int32_t{1008})}}}}},
      // Advance receipt YSD000013 against supplier 2006's advance payment YFD000022.
      {"kind 5: advance receipt against advance payment", 5, true,
       {{.contact = 37, .entry = 1}, {.contact = 60, .entry = 1, .keys = {{"FOpposite", Variant(int32_t{1})}}}}},
      // Receipt SKD000005 against supplier 2003's payment FKD000019.
      {"kind 6: receipt against payment", 6, true,
       {{.contact = 29, .entry = 1}, {.contact = 57, .entry = 1, .keys = {{"FOpposite", Variant(int32_t{1})}}}}},
  };
}

// Works on a fresh list from AllShapes, so repeated calls do not pile up ledger values in the
// rows.
std::vector<CheckShape> ResolveShapes(db::Connection& connection) {
  std::vector<CheckShape> shapes = AllShapes();
  for (CheckShape& shape : shapes) {
    for (ShapeRow& row : shape.rows) {
      // The result is not tested for being empty, so each FID named in the shapes has to exist in
      // the ledger.
      foundation::RecordsetPtr rs =
          connection.Execute("select * from t_RP_Contact where FID=" + std::to_string(row.contact));
      // The values are kept under their column names, which lets BuildCheck put them into the
      // client row unchanged.
      for (const char* key : {"FPre", "FItemClassID", "FCustomer", "FDepartment", "FEmployee", "FCurrencyID",
                              "FExchangeRate", "FNumber", "FDate"}) {
        row.ledger.emplace_back(key, rs->Value(key));
      }
      row.type = rs->Value("FType").ToLong();
      row.is_init = rs->Value("FIsInit").ToLong();
      // Types above 10 are treated like the type 10 lower: a 13 is looked up as a 3.
      const int32_t base = row.type > 10 ? row.type - 10 : row.type;
      // The opening flag is tested first because it outweighs the type: a type 3 row takes its key
      // from FBegID when FIsInit is 1, and from FInvoiceID otherwise. Types outside 1 to 4 fall
      // through to FBillID.
      const char* key = row.is_init == 1             ? "FBegID"
                        : (base == 1 || base == 2)   ? "FRPBillID"
                        : (base == 3 || base == 4)   ? "FInvoiceID"
                                                     : "FBillID";
      row.bill = rs->Value(key).ToLong();
    }
  }
  return shapes;
}

// Adds one bill row and one detail line per document, in the order of the shape. The same amount
// is used for all documents and for both currency fields.
void BuildCheck(const CheckShape& shape, const Currency& amount, const std::string& check_date,
                foundation::VectorPtr& vctBill, foundation::VectorPtr& vctDetail) {
  // Both pointers are replaced, so whatever vectors the caller passed in are not added to.
  vctBill = Vector::Create();
  vctDetail = Vector::Create();
  for (const ShapeRow& doc : shape.rows) {
    auto row = Dictionary::Create();
    row->Set("FCheckDate", Variant(check_date));
    row->Set("FCheckType", Variant(shape.kind));
    row->Set("FCheckManer", Variant(int32_t{1}));
    row->Set("FBCheckFor", Variant(true));
    row->Set("FContactID", Variant(doc.contact));
    row->Set("FType", Variant(doc.type));
    row->Set("FIsInit", Variant(doc.is_init));
    row->Set("FBillID", Variant(doc.bill));
    row->Set("FChecker", Variant(int32_t{schema::AdministratorUserId}));
    row->Set("FCheckAmount", Variant(amount));
    row->Set("FCheckAmountFor", Variant(amount));
    row->Set("FExplanation", Variant("robustness"));
    // The ledger values go in before the shape's own keys, so that a shape can override a value
    // read from the ledger or set above.
    for (const auto& [key, value] : doc.ledger) row->Set(key, value);
    for (const auto& [key, value] : doc.keys) row->Set(key, value);
    vctBill->Add(row);
    auto line = test::CheckDetailLine(doc.contact, doc.type, doc.bill, doc.entry, amount, amount);
    // The helper is not given the opening flag, so it is set here to agree with the bill row.
    line->Set("FIsInit", Variant(doc.is_init));
    vctDetail->Add(line);
  }
}

Currency SmallestRemaining(db::Connection& connection, const CheckShape& shape) {
  Currency smallest;
  // The flag is needed because a starting value of zero would be below any remaining amount and
  // would always win.
  bool first = true;
  for (const ShapeRow& row : shape.rows) {
    foundation::RecordsetPtr rs =
        connection.Execute("select FRemainAmount from t_RP_Contact where FID=" + std::to_string(row.contact));
    // Compared by size without the sign, so a negative balance does not count as the smallest.
    const Currency remain = rs->Value(0).ToCurrency().Abs();
    // With 4,000.00 and 2,759.46 remaining, the result is 2,759.46.
    if (first || remain < smallest) smallest = remain;
    first = false;
  }
  return smallest;
}

std::string AdministratorSdsn(const std::string& path, bool arp) {
  host::PropertyStringParts parts;
  parts.connect_string = host::SqliteConnectString(path);
  parts.user_name = "administrator";
  // The same user that BuildCheck writes as FChecker, so the session and the rows agree on who
  // verifies.
  parts.user_id = schema::AdministratorUserId;
  parts.language = "en";
  parts.dbms_name = "SQLite";
  parts.dbms_version = "3";
  parts.sub_id = arp ? "AR" : "AP";
  parts.machine_name = "localhost";
  parts.ip = "127.0.0.1";
  return host::BuildPropertyString(parts);
}

}  // namespace davuz::robust
