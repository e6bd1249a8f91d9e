// The transfer verifications awaiting a voucher: receivable transfers against their transfer
// bills, advance transfers against their transfer receipts; the audited-only option, records
// with vouchers, missing names and missing documents, the caller's filter and the timing log.
#include "queries/voucher_sources.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/timing.h"
#include "outside/timing_log.h"
#include "platform/component_registry.h"
#include "queries_fixture.h"

namespace davuz::test {
namespace {

/// A timing logger that keeps what it was told.
class RecordingLog final : public outside::TimingLog {
 public:
  // Keeps a reference, not a copy, so the vector must outlive the logger and whatever still holds
  // it.
  explicit RecordingLog(std::vector<std::string>& events) : events_(events) {}
  bool IsEnabled() override { return true; }
  // The handle is the number of events after the push, so it is the one-based position of this
  // start event. The first start returns 1; if its end follows, the next start is event 3 and
  // returns 3. LogEnd can therefore be matched to its start by reading the list alone.
  int32_t LogStart(std::string_view text) override {
    events_.push_back("start " + std::string(text));
    return static_cast<int32_t>(events_.size());
  }
  void LogEnd(int32_t handle, int32_t flag) override {
    events_.push_back("end " + std::to_string(handle) + " " + std::to_string(flag));
  }
  // LogInfo and LogPause record nothing, so calls to them do not shift the handles or show up in
  // the expected list.
  void LogInfo(int32_t, std::string_view) override {}
  void LogPause(int32_t, int32_t) override {}

 private:
  std::vector<std::string>& events_;
};

// Wraps the two queries under test and the row helpers. Both wrappers run on the fixture's frame_
// and property string, and `arp` true selects the records with FRP 1, false those with FRP 0.
class VoucherSourcesTest : public QueriesFixture {
 protected:
  /// A transfer document of `table` for `customer`; returns its FBillID.
  int AddTransferBill(const std::string& table, int status, int customer, int department = kSales,
                      int employee = kLee) {
    // The values are joined in without quotes, so `table` must be a literal table name with these
    // columns. FRP and FItemClassID are fixed at 1. A department or employee of 0 matches no item
    // row, which is how a test asks for a document without one.
    Exec("insert into " + table +
         " (FRP, FStatus, FNumber, FItemClassID, FCustomer, FDepartment, FEmployee) values (1, " +
         std::to_string(status) + ", 'T', 1, " + std::to_string(customer) + ", " + std::to_string(department) + ", " +
         std::to_string(employee) + ")");
    // The insert leaves FBillID to the database, so the new id is read back as the highest one.
    // That holds while ids grow and nothing else inserts into the table in between.
    return Scalar("select max(FBillID) from " + table).ToLong();
  }
  foundation::RecordsetPtr ZX(bool arp = true, const std::string& filter = "") {
    return queries::GetZXForVoucher(*frame_, Sdsn(), arp, filter);
  }
  foundation::RecordsetPtr YsZx(bool arp = true) { return queries::GetYsZxForVoucher(*frame_, Sdsn(), arp); }
  // Keeps the order of the recordset, so comparing with a literal list checks the row order as
  // well as which rows came back.
  static std::vector<int> Ids(const foundation::RecordsetPtr& rs) {
    std::vector<int> ids;
    for (size_t row = 0; row < rs->Rows().size(); ++row) ids.push_back(At(rs, row, "Fid").ToLong());
    return ids;
  }
  /// The column names in order, in lower case (field names match without regard to case).
  static std::vector<std::string> Names(const foundation::RecordsetPtr& rs) {
    std::vector<std::string> names;
    for (const foundation::FieldInfo& field : rs->Fields()) names.push_back(Lower(field.name));
    return names;
  }
  // Takes the list by value, so the expected names can be written in their usual mixed case and
  // lowered on the way into the comparison with Names().
  static std::vector<std::string> Lower(std::vector<std::string> names) {
    for (std::string& name : names) name = Lower(name);
    return names;
  }
  static std::string Lower(std::string name) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name;
  }
};

// Seven records share one ledger row, and each excluded one differs from record 1 in the one thing
// that should exclude it. A failure in the id list therefore points at a single condition or join
// of the statement.
TEST_F(VoucherSourcesTest, ReceivableTransfersAwaitingVouchers) {
  const int bill = AddContact({.type = 1, .number = "AR-1"});
  // Department and employee are 0 here, so the transfer side of the result has no item row for
  // either. The left joins must still keep the record, with null names.
  const int audited = AddTransferBill("t_rp_ARPBill", 1, kGamma, 0, 0);
  // Status 0 has the lowest bit clear, so record 2, which points here, fails the audited
  // condition.
  const int unaudited = AddTransferBill("t_rp_ARPBill", 0, kGamma);
  AddCheck({.fid = 1, .contact = bill, .check_type = 3, .amount = "25", .ar_to_ar = 1, .zx_id = audited});
  AddCheck({.fid = 2, .contact = bill, .check_type = 3, .ar_to_ar = 1, .zx_id = unaudited});
  // A record awaits a voucher while its FVoucherID is 0 or less; the 5 here takes it out of the
  // list although everything else matches.
  AddCheck({.fid = 3, .contact = bill, .check_type = 3, .ar_to_ar = 1, .zx_id = audited, .voucher = 5});
  AddCheck({.fid = 4, .contact = bill, .check_type = 3, .ar_to_ar = 1, .zx_id = 999});  // transfer bill gone
  // No item 777 exists. The customer is joined with an inner join, so a record without a known
  // customer drops out, unlike one without a department or employee.
  AddCheck({.fid = 5, .contact = bill, .check_type = 3, .ar_to_ar = 1, .zx_id = audited, .customer = 777});
  // The counterpart on the record's own side: department and employee are left joined, so zeros
  // there leave the record in the list with null names.
  AddCheck(
      {.fid = 6, .contact = bill, .check_type = 3, .ar_to_ar = 1, .zx_id = audited, .department = 0, .employee = 0});
  AddCheck({.fid = 7, .contact = bill, .check_type = 4, .pre_to_pre = 1, .zx_id = audited});  // the other kind
  foundation::RecordsetPtr rs = ZX();
  EXPECT_EQ(Ids(rs), (std::vector<int>{1, 6}));
  // The comparison covers order as well as names, so adding, dropping or moving a column in the
  // select list fails here.
  EXPECT_EQ(Names(rs), Lower(std::vector<std::string>{"Fid",
                                                      "FItemClassID",
                                                      "FCustomer",
                                                      "FDepartment",
                                                      "FEmployee",
                                                      "FCurrencyID",
                                                      "FExchangeRate",
                                                      "FCheckAmount",
                                                      "FCheckAmountFor",
                                                      "FItemClassID2",
                                                      "FTransferCustomer",
                                                      "FTransferDepartment",
                                                      "FTransferEmployee",
                                                      "FZXID",
                                                      "FInvoiceID",
                                                      "FRPBillID",
                                                      "FR5Import",
                                                      "FNumber",
                                                      "FType",
                                                      "FCheckDate",
                                                      "FCurrencyName",
                                                      "FDate",
                                                      "FCustomerNumber",
                                                      "FCustomerName",
                                                      "FDepartmentNumber",
                                                      "FDepartmentName",
                                                      "FEmployeeNumber",
                                                      "FEmployeeName",
                                                      "FTransferCustomerNumber",
                                                      "FTransferCustomerName",
                                                      "FTransferDepartmentNumber",
                                                      "FTransferDepartmentName",
                                                      "FTransferEmployeeNumber",
                                                      "FTransferEmployeeName",
                                                      "FInterID"}));
  // Row 0 is record 1, the only one given an amount of 25. The reads below depend on the id order
  // checked above.
  EXPECT_EQ(Money(rs, 0, "FCheckAmount"), Amount("25"));
  EXPECT_EQ(Text(rs, 0, "FCustomerName"), "Alpha");
  EXPECT_EQ(Text(rs, 0, "FDepartmentName"), "Sales");
  // The transfer columns come from the transfer bill's customer, Gamma, while FCustomerName comes
  // from the record's own customer, Alpha. Different partners on the two sides expose swapped
  // joins.
  EXPECT_EQ(Text(rs, 0, "FTransferCustomerNumber"), "C003");
  EXPECT_EQ(At(rs, 0, "FTransferCustomer").ToLong(), kGamma);
  // Without department or employee, on the record or on the transfer bill: empty names.
  EXPECT_EQ(Text(rs, 0, "FTransferDepartmentName"), "<null>");
  EXPECT_EQ(Text(rs, 0, "FTransferEmployeeNumber"), "<null>");
  EXPECT_EQ(Text(rs, 1, "FDepartmentName"), "<null>");
  EXPECT_EQ(Text(rs, 1, "FEmployeeName"), "<null>");
  EXPECT_EQ(Text(rs, 0, "FNumber"), "AR-1");
  // FDate is a second alias of the record's check date, not the date of the ledger row.
  EXPECT_EQ(Text(rs, 0, "FDate"), Text(rs, 0, "FCheckDate"));
  EXPECT_EQ(Text(rs, 0, "FCurrencyName"), "人民币");
  // The ledger holds no record with FRP 0, so the other side must be empty rather than fall back
  // to these rows.
  EXPECT_TRUE(ZX(false)->Rows().empty());
}

// Only bit 1 of FStatus decides: 3 & 1 is 1, so the bill counts as audited, while 2 & 1 is 0, so
// it does not. Each kind of transfer gets one audited and one unaudited document, so a condition
// missing from either query shows up as an extra id.
TEST_F(VoucherSourcesTest, AuditedOnlyUnlessTheOptionSaysOtherwise) {
  const int bill = AddContact({.type = 1, .number = "AR-1"});
  const int receipt = AddContact({.type = 5, .number = "RC-1"});
  const int audited = AddTransferBill("t_rp_ARPBill", 3, kGamma);  // other status bits do not matter
  const int unaudited = AddTransferBill("t_rp_ARPBill", 2, kGamma);
  const int audited_receipt = AddTransferBill("t_rp_NewReceiveBill", 1, kGamma);
  const int unaudited_receipt = AddTransferBill("t_rp_NewReceiveBill", 0, kGamma);
  AddCheck({.fid = 1, .contact = bill, .ar_to_ar = 1, .zx_id = audited});
  AddCheck({.fid = 2, .contact = bill, .ar_to_ar = 1, .zx_id = unaudited});
  AddCheck({.fid = 3, .contact = receipt, .pre_to_pre = 1, .zx_id = audited_receipt});
  AddCheck({.fid = 4, .contact = receipt, .pre_to_pre = 1, .zx_id = unaudited_receipt});
  struct Case {
    const char* name;
    const char* statement;  // how the option is set before the call
    std::vector<int> zx, ys_zx;
  };
  // The cases run in this order on one ledger and build on each other. The insert of '0' relies on
  // the delete before it, and the last case relies on that '0' still being there: switching on
  // FAPVoucherNeedAudit must not bring the audit condition back for receivables.
  const Case cases[] = {
      {"installed default", "update t_RP_SystemProfile set FValue='1' where FKey='FARVoucherNeedAudit'", {1}, {3}},
      {"option absent", "delete from t_RP_SystemProfile where FKey='FARVoucherNeedAudit'", {1}, {3}},
      {"not needed",
       "insert into t_RP_SystemProfile (FCategory, FKey, FValue) values ('ARP', 'FARVoucherNeedAudit', '0')",
       {1, 2},
       {3, 4}},
      {"payable option", "update t_RP_SystemProfile set FValue='1' where FKey='FAPVoucherNeedAudit'", {1, 2}, {3, 4}},
  };
  // The statement runs before both calls and nothing is reset between cases, so the queries have
  // to read the option afresh on each call. A value remembered from the first case would fail the
  // third.
  for (const Case& c : cases) {
    Exec(c.statement);
    EXPECT_EQ(Ids(ZX()), c.zx) << c.name;
    EXPECT_EQ(Ids(YsZx()), c.ys_zx) << c.name;
  }
}

// The same conditions for FPreToPre records, whose transfer document comes from
// t_rp_NewReceiveBill. Only record 1 passes on the receivable side; records 2, 3 and 4 fall out by
// voucher, unknown transfer partner and FRP.
TEST_F(VoucherSourcesTest, AdvanceTransfersAwaitingVouchers) {
  const int receipt = AddContact({.type = 5, .pre = 1, .number = "RC-1"});
  const int payment = AddContact({.rp = 0, .type = 6, .pre = 1, .number = "PY-1", .customer = kSupply});
  const int target = AddTransferBill("t_rp_NewReceiveBill", 1, kGamma);
  // Item 778 does not exist. The transfer customer is inner joined too, so record 3 is dropped
  // although its receipt exists and is audited.
  const int gone_partner = AddTransferBill("t_rp_NewReceiveBill", 1, 778);
  AddCheck({.fid = 1, .contact = receipt, .check_type = 4, .amount = "12.5", .pre_to_pre = 1, .zx_id = target});
  AddCheck({.fid = 2, .contact = receipt, .check_type = 4, .pre_to_pre = 1, .zx_id = target, .voucher = 3});
  AddCheck({.fid = 3, .contact = receipt, .check_type = 4, .pre_to_pre = 1, .zx_id = gone_partner});
  AddCheck({.fid = 4, .contact = payment, .check_type = 4, .pre_to_pre = 1, .zx_id = target});
  foundation::RecordsetPtr rs = YsZx();
  EXPECT_EQ(Ids(rs), (std::vector<int>{1}));
  // Not the same list as for receivable transfers: FBillID is here, while FInvoiceID, FRPBillID,
  // FR5Import, FType and FDate are not. Code that reads both results cannot rely on those columns.
  EXPECT_EQ(Names(rs), Lower(std::vector<std::string>{"Fid",
                                                      "FItemClassID",
                                                      "FCustomer",
                                                      "FDepartment",
                                                      "FEmployee",
                                                      "FCurrencyID",
                                                      "FExchangeRate",
                                                      "FCheckAmount",
                                                      "FCheckAmountFor",
                                                      "FItemClassID2",
                                                      "FTransferCustomer",
                                                      "FTransferDepartment",
                                                      "FTransferEmployee",
                                                      "FZXID",
                                                      "FCheckDate",
                                                      "FBillID",
                                                      "FNumber",
                                                      "FCurrencyName",
                                                      "FCustomerNumber",
                                                      "FCustomerName",
                                                      "FDepartmentNumber",
                                                      "FDepartmentName",
                                                      "FEmployeeNumber",
                                                      "FEmployeeName",
                                                      "FTransferCustomerNumber",
                                                      "FTransferCustomerName",
                                                      "FTransferDepartmentNumber",
                                                      "FTransferDepartmentName",
                                                      "FTransferEmployeeNumber",
                                                      "FTransferEmployeeName",
                                                      "FInterID"}));
  EXPECT_EQ(Money(rs, 0, "FCheckAmountFor"), Amount("12.5"));
  EXPECT_EQ(Text(rs, 0, "FNumber"), "RC-1");
  // AddContact sets a ledger row's FBillID to its own FID when none is named, so the returned id
  // can be compared with `receipt` directly.
  EXPECT_EQ(At(rs, 0, "FBillID").ToLong(), receipt);
  EXPECT_EQ(Text(rs, 0, "FTransferCustomerName"), "Gamma");
  EXPECT_EQ(Text(rs, 0, "FTransferDepartmentNumber"), "D01");
  // Record 4 points at a receipt written with FRP 1 and is still returned, because the side is
  // taken from the verification record and not from the transfer document.
  EXPECT_EQ(Ids(YsZx(false)), (std::vector<int>{4}));
}

// Pins the statement text as well as the rows. The aliases b, c, d, e and i1 to i6 are part of
// what callers may use in a filter, so renaming one breaks their filters even if the rows stay
// right.
TEST_F(VoucherSourcesTest, CallersFilterAndStatementText) {
  const int bill = AddContact({.type = 1, .number = "AR-1"});
  const int to_gamma = AddTransferBill("t_rp_ARPBill", 1, kGamma);
  const int to_beta = AddTransferBill("t_rp_ARPBill", 1, kBeta);
  AddCheck({.fid = 1, .contact = bill, .ar_to_ar = 1, .zx_id = to_gamma});
  AddCheck({.fid = 2, .contact = bill, .ar_to_ar = 1, .zx_id = to_beta});
  StartTrace();
  // A filter of blanks counts as no filter: both records come back, and the first recorded
  // statement below ends without an added condition.
  EXPECT_EQ(Ids(ZX(true, "   ")), (std::vector<int>{1, 2}));
  // The `or` shows why the filter needs its own parentheses. Since `and` binds tighter, a bare
  // `... and i4.FNumber='C003' or b.FCustomer=0` would let rows through on the second half alone,
  // past the voucher, side and audit conditions.
  EXPECT_EQ(Ids(ZX(true, "i4.FNumber='C003' or b.FCustomer=0")), (std::vector<int>{1}));
  StopTrace();
  // Keeps only the list statements from the trace, so other statements issued by the calls do not
  // disturb the count or the indexes below.
  const std::vector<std::string> lists = IssuedStarting("select c.Fid");
  // Stops the test here on a wrong count, since lists[0] and lists[1] would otherwise read past
  // the end.
  ASSERT_EQ(lists.size(), 2u);
  // Compared character by character, including the double blanks. It ends with the audit condition
  // because the option is left as the ledger installs it.
  const std::string head =
      "select c.Fid,c.FItemClassID,c.FCustomer,c.FDepartment, c.FEmployee,c.FCurrencyID, c.FExchangeRate,"
      "c.FCheckAmount,c.FCheckAmountFor, b.FItemClassID FItemClassID2, b.FCustomer FTransferCustomer, b.FDepartment "
      "FTransferDepartment, b.FEmployee FTransferEmployee,  c.FZXID,d.FInvoiceID,d.FRPBillID,  d.FR5Import,d.FNumber,"
      "d.FType, c.FCheckDate,e.FName FCurrencyName,c.FCheckDate FDate,  i1.FNumber FCustomerNumber,i1.FName "
      "FCustomerName, i2.FNumber FDepartmentNumber,i2.FName FDepartmentName, i3.FNumber FEmployeeNumber,i3.FName "
      "FEmployeeName, i4.FNumber FTransferCustomerNumber,i4.FName FTransferCustomerName, i5.FNumber "
      "FTransferDepartmentNumber,i5.FName FTransferDepartmentName, i6.FNumber FTransferEmployeeNumber,i6.FName "
      "FTransferEmployeeName,  c.FInterID  from t_rp_NewCheckInfo c   join t_rp_ARPBill b on c.FZXID=b.FBillID   "
      "join t_rp_contact d on c.FContactID=d.FID   join t_currency e on c.FCurrencyID=e.FCurrencyID   join t_item "
      "i1 on c.FCustomer=i1.FItemID   left join t_item i2 on c.FDepartment=i2.FItemID   left join t_item i3 on "
      "c.FEmployee=i3.FItemID   join t_item i4 on b.FCustomer=i4.FItemID   left join t_item i5 on "
      "b.FDepartment=i5.FItemID   left join t_item i6 on b.FEmployee=i6.FItemID where c.FARToAR=1  and "
      "c.FVoucherID<=0  and c.FRP=1 and (b.FStatus & 1)=1";
  EXPECT_EQ(lists[0], head);
  EXPECT_EQ(lists[1], head + "  and (i4.FNumber='C003' or b.FCustomer=0 )");
  // Cutting at the first " from" skips the select list and compares joins and conditions only.
  // With both flags false the text ends at c.FRP=0 and has no FStatus condition.
  EXPECT_EQ(queries::YsZxForVoucherSql(false, false).substr(queries::YsZxForVoucherSql(false, false).find(" from")),
            " from t_rp_NewCheckInfo c   join t_rp_NewReceiveBill b on c.FZXID=b.FBillID   join t_rp_contact d on "
            "c.FContactID=d.FID   join t_currency e on c.FCurrencyID=e.FCurrencyID   join t_item i1 on "
            "c.FCustomer=i1.FItemID   left join t_item i2 on c.FDepartment=i2.FItemID   left join t_item i3 on "
            "c.FEmployee=i3.FItemID   join t_item i4 on b.FCustomer=i4.FItemID   left join t_item i5 on "
            "b.FDepartment=i5.FItemID   left join t_item i6 on b.FEmployee=i6.FItemID where c.FPreToPre=1  and "
            "c.FVoucherID<=0  and c.FRP=0");
}

// Each query must write one start and one end under its own name, with flag 0 when it succeeds.
TEST_F(VoucherSourcesTest, TimedInTheTimingLog) {
  // Declared before the registration, so it is destroyed after it; the recorder only holds a
  // reference to this vector.
  std::vector<std::string> events;
  platform::ScopedRegistration registration(outside::kTimingLogProgId, platform::TransactionAttribute::NotSupported,
                                            [&events] { return std::make_shared<RecordingLog>(events); });
  // The reset comes after the registration so that the calls below take the recorder and not a
  // logger the thread obtained earlier. The second reset, after the calls, keeps the thread from
  // holding a recorder whose vector ends with this test.
  frame::ResetThreadTimingLog();
  ZX();
  YsZx();
  frame::ResetThreadTimingLog();
  // The handles follow from the positions: the first start is event 1 and its end is event 2, so
  // the second start is event 3 and ends with handle 3.
  EXPECT_EQ(events, (std::vector<std::string>{"start davuzEvoro.CheckInfos.GetZXForVoucher", "end 1 0",
                                              "start davuzEvoro.CheckInfos.GetYsZxForVoucher", "end 3 0"}));
}

}  // namespace
}  // namespace davuz::test
