// The sample ledger: master data, rights and open documents of both sides, each written with
// its entries and its ledger row exactly as the document modules would leave them.
#include "schema/demo_ledger.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "foundation/text.h"
#include "ledger/codes.h"
#include "schema/installation_rows.h"

namespace davuz::schema {
namespace {

// ---- literals -------------------------------------------------------------------------------

/// An amount given in cents, as decimal text with a point.
std::string Money(int64_t cents) {
  // The sign is written apart from the digits, since dividing a small negative amount by 100 gives
  // plain 0 and would lose it. Money(-5) takes magnitude 5 and fraction 5 and returns "-0.05";
  // Money(230050) returns "2300.50".
  const int64_t magnitude = std::llabs(cents);
  const int64_t fraction = magnitude % 100;
  std::string text = cents < 0 ? "-" : "";
  text += std::to_string(magnitude / 100);
  // A one-digit fraction needs its leading zero: without it 5 cents would read as ".5", which is
  // fifty.
  text += fraction < 10 ? ".0" : ".";
  text += std::to_string(fraction);
  return text;
}

// Makes a number ready for Insert, which pastes its values into the statement as they stand.
std::string Int(int64_t value) { return std::to_string(value); }

/// A day of the demo year (or of January next year for month 13).
struct Day {
  // May exceed 12, because Due() adds one without wrapping; Text() turns the overflow into a month
  // of the next year. One year of overflow is handled, so months stay within 1 to 24.
  int month = 1;
  // Due() carries the day over unchanged and nothing clamps it, so a date needs a day that the
  // following month has too. The documents below keep to day 27 or earlier, apart from the opening
  // balances of 30 September, which fall due on 30 October.
  int day = 1;

  // Builds "YYYY-MM-DD 00:00:00" with zero-padded month and day. Day{12, 8}.Due() is Day{13, 8},
  // which is shown as month 13 - 12 = 1 of 2027: "2027-01-08 00:00:00".
  std::string Text() const {
    const int year = month > 12 ? 2027 : 2026;
    const int shown_month = month > 12 ? month - 12 : month;
    std::string text = std::to_string(year);
    text += shown_month < 10 ? "-0" : "-";
    text += std::to_string(shown_month);
    text += day < 10 ? "-0" : "-";
    text += std::to_string(day);
    text += " 00:00:00";
    return text;
  }
  // The date as a quoted SQL literal, the form in which Insert needs it.
  std::string Sql() const { return foundation::SqlQuote(Text()); }
  /// The due date: the same day of the next month.
  Day Due() const { return Day{month + 1, day}; }
};

/// A prefix followed by a sequence number padded with zeros to `width` digits.
std::string Code(std::string_view prefix, int sequence, size_t width) {
  // Code("C", 7, 3) gives "C007". A number longer than `width` is kept whole; the size test also
  // keeps the unsigned subtraction below from wrapping round to a huge padding length.
  const std::string digits = std::to_string(sequence);
  std::string text(prefix);
  if (digits.size() < width) text.append(width - digits.size(), '0');
  text += digits;
  return text;
}

/// A document number: prefix and six digits.
std::string Number(std::string_view prefix, int sequence) { return Code(prefix, sequence, 6); }

// ---- master data ----------------------------------------------------------------------------

constexpr int kCustomerBase = 1000;  // customer n has FItemID 1000 + n
// The bases keep the id ranges of the partner kinds apart, which matters because Item() writes
// customers, suppliers, departments and employees into the one table t_Item: 301 to 304, 401 to
// 406, 1001 to 1024 and 2001 to 2012.
constexpr int kSupplierBase = 2000;  // supplier n has FItemID 2000 + n
constexpr int kDepartmentBase = 300;
constexpr int kEmployeeBase = 400;
// Bounded by the names MasterData can compose: 12 cities times 2 trades gives 24. A larger count
// would index past the end of kCustomerTrades.
constexpr int kCustomers = 24;
// Must not exceed the size of kSupplierNames, which MasterData indexes with n - 1.
constexpr int kSuppliers = 12;

// Combined with kCustomerTrades to name the customers: the city changes with every customer, the
// trade after a full round of cities.
constexpr std::array<std::string_view, 12> kCities = {"北京", "上海", "广州", "深圳", "杭州", "南京",
                                                      "成都", "武汉", "西安", "天津", "苏州", "重庆"};
constexpr std::array<std::string_view, 2> kCustomerTrades = {"宏达贸易有限公司", "恒通科技有限公司"};
constexpr std::array<std::string_view, 12> kSupplierNames = {
    "华北钢材供应有限公司", "华南电子元件有限公司", "东方包装材料厂",     "长江化工原料有限公司",
    "黄河机械配件厂",       "中原物流服务有限公司", "西部塑胶制品有限公司", "北方五金工具有限公司",
    "南方纸业有限公司",     "沿海能源有限公司",     "中部仪表有限公司",     "新安办公用品商行"};
// The position plus one is the department's number, so the order counts: Rights() opens department
// 1 to the clerk, sales documents use 1 and 2, and purchase documents use 3 and 4.
constexpr std::array<std::string_view, 4> kDepartments = {"销售一部", "销售二部", "采购部", "财务部"};
// Numbered by position like the departments. Documents() gives employees 1 to 4 to the receivable
// side and 5 and 6 to the payable side.
constexpr std::array<std::string_view, 6> kEmployees = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊"};

/// An inventory item with its unit and its price without tax, in cents.
struct Product {
  int item_id;
  std::string_view number;
  std::string_view name;
  std::string_view model;
  // Refers to one of the t_MeasureUnit rows 1 to 3 that MasterData writes.
  int unit_id;
  // Whole cents keep the amounts in integer arithmetic. The prices in kProducts are multiples of
  // 100 cents, so the 13 % tax taken from them divides without a remainder; another price could
  // lose a fraction of a cent.
  int64_t price_cents;
};

// Document lines refer to a product by its position here, not by its item id, and Documents()
// picks positions with `% 6`. Removing a row would let those indexes run past the end; reordering
// would detach the contract entries for items 501 and 502 from positions 0 and 1.
constexpr Product kProducts[] = {
    {501, "P001", "电动机", "Y2-132S", 1, 120000},  {502, "P002", "减速机", "ZQ-350", 1, 86000},
    {503, "P003", "轴承", "6205-2RS", 2, 1500},     {504, "P004", "控制柜", "KG-08", 1, 350000},
    {505, "P005", "电缆", "YJV-3x16", 3, 4200},     {506, "P006", "传感器", "PT100", 2, 23000},
};

constexpr int kUsdCurrency = 2;
// Kept in tenths so that Local() can convert with integers. The same rate is written as the text
// "7.1" in RateOf() and in the t_Currency row; the three have to change together, or stored
// amounts and stored rates would disagree.
constexpr int64_t kUsdRateTenths = 71;  // 7.1 local units per dollar

/// A document line: product, quantity and whether it settles a contract entry.
struct Line {
  int product;  // index into kProducts
  int quantity;
  // The contract entry's number as stored in FContractEntryID; 0 means none, and then the entry's
  // contract number is written as NULL.
  int contract_entry = 0;
};

// Collects the statements of the whole sample in `rows_`. The Add... methods each draw the next id
// from a counter, insert a document's entries and head, and finish with its ledger row through
// AddContact. The counters are shared by the methods, so the order of calls decides the ids and
// document numbers.
class DemoBuilder {
 public:
  // Meant for one call per builder: the rows are moved out at the end while the counters keep
  // their values, so a second call would number its documents on from the first.
  std::vector<std::string> Build() {
    Periods();
    MasterData();
    Rights();
    Contract();
    Documents();
    // Has to follow Documents(), because the next free numbers are read from the counters the
    // documents have advanced.
    NumberCounters();
    DefaultAccounts();
    // The explicit move is needed because `rows_` is a member; returned by name alone it would be
    // copied.
    return std::move(rows_);
  }

 private:
  using Columns = std::initializer_list<std::pair<std::string_view, std::string>>;

  // Turns column and value pairs into one INSERT. Values go in exactly as given, so text must
  // arrive already quoted (SqlQuote or a literal with its own quotes), while numbers and NULL stay
  // bare. {{"FID", "1"}, {"FContractNo", "NULL"}} gives "(FID, FContractNo) VALUES (1, NULL)".
  void Insert(std::string_view table, Columns columns) {
    std::string names;
    std::string values;
    for (const auto& [name, value] : columns) {
      // Names and values grow in step, so the one test on `names` places the separators of both
      // lists.
      if (!names.empty()) {
        names += ", ";
        values += ", ";
      }
      names += name;
      values += value;
    }
    rows_.push_back("INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + values +
                    ")");
  }

  // These four turn a sequence number counted from 1 into an item id, e.g. Customer(3) is 1003 and
  // Department(1) is 301. Documents and rights use them so that they point at the rows MasterData
  // wrote.
  static int Customer(int n) { return kCustomerBase + n; }
  static int Supplier(int n) { return kSupplierBase + n; }
  static int Department(int n) { return kDepartmentBase + n; }
  static int Employee(int n) { return kEmployeeBase + n; }

  /// Local amount of a document-currency amount.
  static int64_t Local(int currency, int64_t cents_for) {
    // Multiplies before dividing so that the tenth of the rate is not lost: 700000 cents in
    // dollars become 700000 * 71 / 10 = 4970000 local cents. Any remainder would be cut off, not
    // rounded.
    return currency == ledger::LocalCurrencyId ? cents_for : cents_for * kUsdRateTenths / 10;
  }
  static std::string RateOf(int currency) {
    // Text of the rate by which Local() converts; it is stored beside the amounts so that a reader
    // of the row can reproduce them.
    return currency == ledger::LocalCurrencyId ? "1" : "7.1";
  }

  // Sets both sides of the ledger to period 10 of 2026 and writes the year's twelve periods. The
  // opening balances are dated in period 9, just before it, and the other documents fall in
  // periods 10 to 12.
  void Periods() {
    const std::pair<std::string_view, std::string_view> options[] = {
        {"FARCurYear", "2026"}, {"FAPCurYear", "2026"}, {"FARCurPeriod", "10"},
        {"FAPCurPeriod", "10"}};
    for (const auto& [key, value] : options) {
      // An UPDATE changes nothing where its row is absent, so the four profile keys must already
      // be in t_RP_SystemProfile when these statements run.
      rows_.push_back("UPDATE t_RP_SystemProfile SET FValue = " + foundation::SqlQuote(value) +
                      " WHERE FCategory = 'ARP' AND FKey = " + foundation::SqlQuote(key));
    }
    // Last days of the months of 2026, which is not a leap year. Moving the sample to a leap year
    // would need 29 for February.
    static constexpr int kLastDay[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Periods are calendar months: period 2 runs from 2026-02-01 to 2026-02-28. The documents rely
    // on this when they store their month as FPeriod.
    for (int period = 1; period <= 12; ++period) {
      Insert("t_VaviduDudu", {{"FYear", "2026"},
                              {"FPeriod", Int(period)},
                              {"FPeriodStart", Day{period, 1}.Sql()},
                              {"FPeriodEnd", Day{period, kLastDay[period - 1]}.Sql()}});
    }
  }

  /// A partner, department or employee: a detail row of t_Item in its item class.
  void Item(int item_id, int item_class, const std::string& number, std::string_view name) {
    // `number` and `name` are quoted here, so callers pass them plain. The item class is what
    // tells the four kinds in this table apart.
    Insert("t_Item", {{"FItemID", Int(item_id)},
                      {"FItemClassID", Int(item_class)},
                      {"FNumber", foundation::SqlQuote(number)},
                      {"FName", foundation::SqlQuote(name)},
                      {"FDetail", "1"}});
  }

  // Writes the rows that documents, rights and the contract refer to by id. The ids are fixed
  // numbers or come from the base constants, so later steps can name them without looking anything
  // up.
  void MasterData() {
    Insert("t_Currency", {{"FCurrencyID", Int(kUsdCurrency)},
                          {"FNumber", "'USD'"},
                          {"FName", "'美元'"},
                          {"FScale", "2"},
                          {"FOperator", "'*'"},
                          {"FExchangeRate", "7.1"}});
    for (int n = 1; n <= kCustomers; ++n) {
      // n - 1 is split into a remainder for the city and a quotient for the trade. Customer 13
      // gives 12 % 12 = 0 and 12 / 12 = 1, the first city with the second trade, so the 24 names
      // are all different.
      const std::string name = std::string(kCities[(n - 1) % kCities.size()]) +
                               std::string(kCustomerTrades[(n - 1) / kCities.size()]);
      Item(Customer(n), ledger::ItemClassCustomer, Code("C", n, 3), name);
    }
    for (int n = 1; n <= kSuppliers; ++n) {
      Item(Supplier(n), ledger::ItemClassSupplier, Code("S", n, 3), kSupplierNames[n - 1]);
    }
    // The size is cast to int because `n` is signed and counts from 1, while size() is unsigned.
    for (int n = 1; n <= static_cast<int>(kDepartments.size()); ++n) {
      Item(Department(n), ledger::ItemClassDepartment, Code("D", n, 2), kDepartments[n - 1]);
    }
    for (int n = 1; n <= static_cast<int>(kEmployees.size()); ++n) {
      Item(Employee(n), ledger::ItemClassEmployee, Code("E", n, 3), kEmployees[n - 1]);
    }
    // The ids 1 to 3 are the ones kProducts names in `unit_id`; a product with another unit would
    // need its own row here.
    Insert("t_MeasureUnit", {{"FMeasureUnitID", "1"}, {"FNumber", "'TAI'"}, {"FName", "'台'"}});
    Insert("t_MeasureUnit", {{"FMeasureUnitID", "2"}, {"FNumber", "'GE'"}, {"FName", "'个'"}});
    Insert("t_MeasureUnit", {{"FMeasureUnitID", "3"}, {"FNumber", "'MI'"}, {"FName", "'米'"}});
    // Products go to t_ICItem and not through Item(), so their ids 501 to 506 are separate from
    // the rows of t_Item.
    for (const Product& product : kProducts) {
      Insert("t_ICItem", {{"FItemID", Int(product.item_id)},
                          {"FNumber", foundation::SqlQuote(product.number)},
                          {"FName", foundation::SqlQuote(product.name)},
                          {"FModel", foundation::SqlQuote(product.model)},
                          {"FUnitID", Int(product.unit_id)},
                          {"FQtyDecimal", "0"},
                          {"FPriceDecimal", "2"}});
    }
    // AddReceiveBill writes settlement 2 into its bill heads, so the second of these rows has to
    // stay.
    Insert("t_Settle", {{"FItemID", "1"}, {"FNumber", "'JS01'"}, {"FName", "'现金'"}});
    Insert("t_Settle", {{"FItemID", "2"}, {"FNumber", "'JS02'"}, {"FName", "'电汇'"}});
    Insert("t_Settle", {{"FItemID", "3"}, {"FNumber", "'JS03'"}, {"FName", "'银行承兑汇票'"}});
    // The ids 1 to 3 of this table are the same numbers AddReceiveBill uses for FBillType: 2 for
    // an advance receipt, 1 for other receivable bills and 3 for the payable side.
    Insert("t_rp_SystemEnum",
           {{"FItemID", "1"}, {"FTypeID", "1"}, {"FNumber", "'01'"}, {"FName", "'销售回款'"}});
    Insert("t_rp_SystemEnum",
           {{"FItemID", "2"}, {"FTypeID", "1"}, {"FNumber", "'02'"}, {"FName", "'预收货款'"}});
    Insert("t_rp_SystemEnum",
           {{"FItemID", "3"}, {"FTypeID", "2"}, {"FNumber", "'03'"}, {"FName", "'采购付款'"}});
    Insert("t_VoucherGroup", {{"FGroupID", "1"}, {"FName", "'记'"}});
    // Order 1 of each side. AddInvoice repeats the numbers 'SEORD000001' and 'POORD000001' as
    // literals in the invoice entries, so a change here must be made there as well.
    Insert("SEOrder", {{"FInterID", "1"}, {"FBillNo", "'SEORD000001'"}, {"FDate", Day{9, 20}.Sql()}});
    Insert("POOrder", {{"FInterID", "1"}, {"FBillNo", "'POORD000001'"}, {"FDate", Day{9, 22}.Sql()}});
  }

  void Rights() {
    // A clerk of the first sales department: item rights apply (FDataVokeType 1); sees the
    // first eight customers and his department; may settle, offset advances and read the log,
    // may not undo.
    Insert("t_User", {{"FUserID", Int(DemoRestrictedUserId)},
                      {"FName", "'clerk'"},
                      {"FDescription", "'销售一部出纳'"},
                      {"FDataVokeType", "1"},
                      {"FIsGroup", "0"},
                      {"FForbidden", "0"}});
    Insert("t_UserItemClassRight", {{"FUserID", Int(DemoRestrictedUserId)},
                                    {"FItemClassID", Int(ledger::ItemClassCustomer)},
                                    {"FUserItemClassRight", "0"}});
    // Customers 9 to 24 get no row, so the sample holds documents of partners both inside and
    // outside the clerk's item rights.
    for (int n = 1; n <= 8; ++n) {
      Insert("t_ItemRight", {{"FTypeID", Int(ledger::ItemClassCustomer)},
                             {"FUserID", Int(DemoRestrictedUserId)},
                             {"FItemID", Int(Customer(n))}});
    }
    // Of the local sales invoices, those of odd-numbered customers belong to this department and
    // those of even-numbered ones to department 2, for which no right is written.
    Insert("t_ItemRight", {{"FTypeID", Int(ledger::ItemClassDepartment)},
                           {"FUserID", Int(DemoRestrictedUserId)},
                           {"FItemID", Int(Department(1))}});
    // The rights are bits of one mask and are joined with OR. The mask is stored for the
    // receivable object alone; no row is written for the payable side.
    const int receivable_mask = ledger::RightSettlement | ledger::RightAdvanceAgainstDocument |
                                ledger::RightViewLog;
    Insert("t_ObjectAccess", {{"FUserID", Int(DemoRestrictedUserId)},
                              {"FObjectType", Int(ledger::RightObjectKind)},
                              {"FObjectID", Int(ledger::RightObjectReceivable)},
                              {"FAccessMask", Int(receivable_mask)}});
  }

  void Contract() {
    // The total is the sum of the two entries below: 1356000 + 971800 = 2327800 cents. The
    // contract belongs to customer 1 because Documents() makes that customer's invoice settle it,
    // and its number is repeated as a literal in AddInvoice.
    Insert("t_rpContract", {{"FContractID", "1"},
                            {"FRP", "1"},
                            {"FContractNo", "'HT2026-001'"},
                            {"FName", "'电动机年度供货合同'"},
                            {"FItemClassID", Int(ledger::ItemClassCustomer)},
                            {"FCustomer", Int(Customer(1))},
                            {"FDate", Day{9, 1}.Sql()},
                            {"FCurrencyID", "1"},
                            {"FAmount", Money(2327800)},
                            {"FAmountFor", Money(2327800)}});
    // Two entries: ten motors and ten gear units, amounts with 13 % tax.
    Insert("t_rpContractEntry", {{"FEntryID", "1"},
                                 {"FContractID", "1"},
                                 {"FIndex", "1"},
                                 {"FItemID", "501"},
                                 {"FQuantity", "10"},
                                 {"FAmountIncludeTax", Money(1356000)},
                                 {"FAmountIncludeTaxFor", Money(1356000)}});
    // Ten units at 86000 cents are 860000, and with 13 % tax 971800. The first entry is reckoned
    // the same way: 1200000 and 156000 tax make 1356000. Customer 1's invoice takes 4 and 3 units,
    // so both entries stay partly open.
    Insert("t_rpContractEntry", {{"FEntryID", "2"},
                                 {"FContractID", "1"},
                                 {"FIndex", "2"},
                                 {"FItemID", "502"},
                                 {"FQuantity", "10"},
                                 {"FAmountIncludeTax", Money(971800)},
                                 {"FAmountIncludeTaxFor", Money(971800)}});
  }

  // ---- documents ----------------------------------------------------------------------------

  /// The ledger row of a document; returns its FID.
  struct ContactRow {
    // 1 for the receivable side, 0 for the payable side.
    int rp = 1;
    int type = 0;
    int pre = 0;
    int is_init = 0;
    Day date;
    std::string number;
    // Has to match the side of `partner`: the Add... methods set the supplier class whenever rp is
    // not receivable.
    int item_class = ledger::ItemClassCustomer;
    int partner = 0;
    int department = 0;
    int employee = 0;
    int currency = ledger::LocalCurrencyId;
    // In cents of local currency; `amount_for` is the same sum in the document's currency. The two
    // are equal for local documents, and both are negative for refunds.
    int64_t amount = 0;
    int64_t amount_for = 0;
    int status = 0;
    // Left empty when there is no contract, which AddContact stores as NULL and not as an empty
    // text.
    std::string contract_no;
    std::string explanation;
    // The link back to the source document. Exactly one of these four ids is set, according to the
    // kind: other receivables and payables use this one, invoices `invoice_id`, receipts and
    // payments `bill_id`, opening balances `beg_id`. The rest stay 0.
    int rp_bill_id = 0;
    int invoice_id = 0;
    int bill_id = 0;
    int beg_id = 0;
  };

  // Every document ends here. The remaining amounts start equal to the full amounts, with FDue 0
  // and no verification manner, so the row stands as nothing verified yet; the batch of
  // UpdateCheckContact later lowers the remainder and sets FDue to 1 or 2.
  int AddContact(const ContactRow& row) {
    // Incremented before use, so ids start at 1 and 0 is free to mean "no ledger row" in the
    // receipt lines.
    const int fid = ++contact_id_;
    Insert("t_RP_Contact",
           {{"FID", Int(fid)},
            {"FYear", "2026"},
            {"FPeriod", Int(row.date.month)},
            {"FRP", Int(row.rp)},
            {"FType", Int(row.type)},
            {"FPre", Int(row.pre)},
            {"FIsInit", Int(row.is_init)},
            {"FDate", row.date.Sql()},
            {"FFincDate", row.date.Due().Sql()},
            {"FRPDate", row.date.Sql()},
            {"FNumber", foundation::SqlQuote(row.number)},
            {"FItemClassID", Int(row.item_class)},
            {"FCustomer", Int(row.partner)},
            {"FDepartment", Int(row.department)},
            {"FEmployee", Int(row.employee)},
            {"FCurrencyID", Int(row.currency)},
            {"FExchangeRate", RateOf(row.currency)},
            {"FAmount", Money(row.amount)},
            {"FAmountFor", Money(row.amount_for)},
            {"FRemainAmount", Money(row.amount)},
            {"FRemainAmountFor", Money(row.amount_for)},
            {"FStatus", Int(row.status)},
            {"FCheckType", Int(ledger::MannerNone)},
            {"FDue", "0"},
            {"FContractNo", row.contract_no.empty() ? "NULL" : foundation::SqlQuote(row.contract_no)},
            {"FExplanation", foundation::SqlQuote(row.explanation)},
            {"FRPBillID", Int(row.rp_bill_id)},
            {"FInvoiceID", Int(row.invoice_id)},
            {"FBillID", Int(row.bill_id)},
            {"FBegID", Int(row.beg_id)}});
    return fid;
  }

  /// The first entry of the last invoice made, for linking receipt lines to it.
  struct InvoiceRef {
    int inter_id = 0;
    // The entry's FDetailID, which is unique across the invoices of one side, and not its position
    // within the invoice. Receipt lines store it as FEntryID_SRC.
    int first_detail_id = 0;
    int contact_id = 0;
    int class_type = 0;
    // What the first entry counts for in the invoice's currency, with tax for local invoices.
    // Documents() uses it as the amount of a linked receipt, so that the receipt covers that entry
    // exactly.
    int64_t first_line_for = 0;
    int64_t first_line_local = 0;
  };

  /// A sales (rp 1) or purchase (rp 0) invoice with its entries and ledger row.
  InvoiceRef AddInvoice(int rp, int partner, int department, int employee, Day date, int currency,
                        bool audited, std::initializer_list<Line> lines, int order_id = 0,
                        int contract_id = 0) {
    const bool sales = rp == ledger::RpReceivable;
    // The currency decides the tax treatment: local invoices count amounts with tax, foreign ones
    // without. This one flag chooses both the class type and the amounts counted below, so the two
    // cannot drift apart.
    const bool with_tax = currency == ledger::LocalCurrencyId;
    const int class_type =
        sales ? (with_tax ? ledger::ClassSalesInvoiceWithTax : ledger::ClassSalesInvoice)
              : (with_tax ? ledger::ClassPurchaseInvoiceWithTax : ledger::ClassPurchaseInvoice);
    // Sales and purchase invoices have separate sequences, so inter id 1 exists on both sides; the
    // prefix and the table tell them apart.
    const int inter_id = sales ? ++sale_id_ : ++purchase_id_;
    const std::string number = Number(sales ? "XSFP" : "CGFP", inter_id);
    const std::string entry_table = sales ? "ICSaleEntry" : "ICPurchaseEntry";
    // A reference, so that the increment in the loop reaches the member counter. Detail ids run on
    // from invoice to invoice, while `entry_id` starts again at 1 for each.
    int& detail_id = sales ? sale_detail_id_ : purchase_detail_id_;

    InvoiceRef ref;
    ref.inter_id = inter_id;
    ref.class_type = class_type;
    // The head's totals are summed from the counted line amounts, in both currencies, so the head
    // and ledger row agree with the entries.
    int64_t total_for = 0;
    int64_t total_local = 0;
    int entry_id = 0;
    for (const Line& line : lines) {
      const Product& product = kProducts[line.product];
      // Four units at 120000 cents make 480000 without tax, 62400 tax and 542400 with tax.
      // Customer 1's second line adds 258000 + 33540 = 291540, so that invoice totals 833940
      // cents.
      const int64_t amount = product.price_cents * line.quantity;  // without tax
      const int64_t tax = amount * 13 / 100;
      const int64_t with_tax_amount = amount + tax;
      // Class 1000002 / 1000004 count with tax, the others without.
      const int64_t counted_for = with_tax ? with_tax_amount : amount;
      // A dollar line counts without tax: two units at 350000 make 700000 dollar cents, or 4970000
      // local cents.
      const int64_t counted_local = Local(currency, counted_for);
      total_for += counted_for;
      total_local += counted_local;
      ++entry_id;
      ++detail_id;
      // Later lines must not overwrite these values, because receipts are linked to the first
      // entry alone.
      if (entry_id == 1) {
        ref.first_detail_id = detail_id;
        ref.first_line_for = counted_for;
        ref.first_line_local = counted_local;
      }
      // The amount columns hold the line both with and without tax, but the remaining amounts take
      // the counted value, so they add up to the head's remainder. When the invoice has an order,
      // its entry n is matched to order entry n.
      Insert(entry_table,
             {{"FDetailID", Int(detail_id)},
              {"FInterID", Int(inter_id)},
              {"FEntryID", Int(entry_id)},
              {"FItemID", Int(product.item_id)},
              {"FUnitID", Int(product.unit_id)},
              {"FQty", Int(line.quantity)},
              {"FAuxQty", Int(line.quantity)},
              {"FPrice", Money(product.price_cents)},
              {"FTaxPrice", Money(product.price_cents * 113 / 100)},
              {"FAuxPriceDiscount", Money(product.price_cents * 113 / 100)},
              {"FDiscountRate", "0"},
              {"FStdAmount", Money(Local(currency, amount))},
              {"FStdAmountIncludeTax", Money(Local(currency, with_tax_amount))},
              {"FAmount", Money(amount)},
              {"FAmountIncludeTax", Money(with_tax_amount)},
              {"FTaxAmount", Money(tax)},
              {"FRemainAmount", Money(counted_local)},
              {"FRemainAmountFor", Money(counted_for)},
              {"FRemainQty", Int(line.quantity)},
              {"FContractBillNo", line.contract_entry > 0 ? "'HT2026-001'" : "NULL"},
              {"FContractEntryID", Int(line.contract_entry)},
              {"FOrderBillNo", order_id > 0 ? (sales ? "'SEORD000001'" : "'POORD000001'") : "NULL"},
              {"FOrderEntryID", order_id > 0 ? Int(entry_id) : "0"}});
    }
    // An invoice that is not audited still gets its head and its ledger row; it differs by status
    // 0 and checker 0.
    const int status = audited ? ledger::StatusAudited : 0;
    // Both sides share one column list. Where the tables name a column differently, for the
    // partner and for the sale or purchase style, the name itself is chosen by side.
    Insert(sales ? "ICSale" : "ICPurchase",
           {{"FInterID", Int(inter_id)},
            {"FBillNo", foundation::SqlQuote(number)},
            {"FClassTypeID", Int(class_type)},
            {"FTranType", Int(sales ? 80 : 75)},
            {"FArApStatus", Int(status)},
            {"FCheckStatus", Int(ledger::CheckStatusNone)},
            {sales ? "FCustID" : "FSupplyID", Int(partner)},
            {"FDeptID", Int(department)},
            {"FEmpID", Int(employee)},
            {"FItemClassID", Int(sales ? ledger::ItemClassCustomer : ledger::ItemClassSupplier)},
            {"FDate", date.Sql()},
            {"FFincDate", date.Due().Sql()},
            {"FCurrencyID", Int(currency)},
            {"FExchangeRate", RateOf(currency)},
            {"FAdjustExchangeRate", RateOf(currency)},
            {"FAmount", Money(total_local)},
            {"FAmountFor", Money(total_for)},
            {"FRemainAmount", Money(total_local)},
            {"FRemainAmountFor", Money(total_for)},
            {"FContractID", Int(contract_id)},
            {"FCompactNo", contract_id > 0 ? "'HT2026-001'" : "NULL"},
            {"FRelationInterID", Int(order_id)},
            {sales ? "FSaleStyle" : "FPOStyle", "0"},
            {"FSubSystemID", "0"},
            {"FBillerID", Int(schema_admin_)},
            {"FCheckerID", audited ? Int(schema_admin_) : "0"},
            {"FDC", Int(sales ? 1 : 0)},
            {"FNote", foundation::SqlQuote(sales ? "销售发票" : "采购发票")}});
    // The ledger row repeats the head's partner, date, amounts and status. A new head column that
    // the ledger also holds has to be copied here.
    ContactRow contact;
    contact.rp = rp;
    contact.type = sales ? ledger::TypeSalesInvoice : ledger::TypePurchaseInvoice;
    contact.date = date;
    contact.number = number;
    contact.item_class = sales ? ledger::ItemClassCustomer : ledger::ItemClassSupplier;
    contact.partner = partner;
    contact.department = department;
    contact.employee = employee;
    contact.currency = currency;
    contact.amount = total_local;
    contact.amount_for = total_for;
    contact.status = status;
    contact.contract_no = contract_id > 0 ? "HT2026-001" : "";
    contact.explanation = sales ? "销售发票" : "采购发票";
    contact.invoice_id = inter_id;
    // Filled in last, once the row has its FID; a receipt line linked to this invoice stores that
    // value in its own FID column.
    ref.contact_id = AddContact(contact);
    return ref;
  }

  /// An other receivable (rp 1) or other payable (rp 0) bill of one entry.
  void AddArpBill(int rp, int partner, int department, int employee, Day date, int64_t amount,
                  std::string_view explanation) {
    // These bills are in local currency throughout, which is why one `amount` fills both the local
    // and the document-currency columns.
    const bool receivable = rp == ledger::RpReceivable;
    // One counter serves both sides, so numbers run on across the prefixes: the four receivable
    // bills take 000001 to 000004 and the two payable ones 000005 and 000006.
    const int bill_id = ++arp_bill_id_;
    const std::string number = Number(receivable ? "QTYS" : "QTYF", bill_id);
    Insert("t_rp_ARPBill",
           {{"FBillID", Int(bill_id)},
            {"FRP", Int(rp)},
            {"FClassTypeID",
             Int(receivable ? ledger::ClassOtherReceivable : ledger::ClassOtherPayable)},
            {"FStatus", Int(ledger::StatusAudited)},
            {"FCheckStatus", Int(ledger::CheckStatusNone)},
            {"FNumber", foundation::SqlQuote(number)},
            {"FDate", date.Sql()},
            {"FFincDate", date.Due().Sql()},
            {"FRPDate", date.Sql()},
            {"FYear", "2026"},
            {"FPeriod", Int(date.month)},
            {"FItemClassID",
             Int(receivable ? ledger::ItemClassCustomer : ledger::ItemClassSupplier)},
            {"FCustomer", Int(partner)},
            {"FDepartment", Int(department)},
            {"FEmployee", Int(employee)},
            {"FCurrencyID", "1"},
            {"FAmount", Money(amount)},
            {"FAmountFor", Money(amount)},
            {"FRemainAmount", Money(amount)},
            {"FRemainAmountFor", Money(amount)},
            {"FBillType", Int(receivable ? 994 : 991)},
            {"FPreparer", Int(schema_admin_)},
            {"FChecker", Int(schema_admin_)},
            {"FDC", Int(receivable ? 1 : 0)},
            {"FExplanation", foundation::SqlQuote(explanation)}});
    // The single entry carries the whole amount, so its remainder equals that of the head.
    Insert("t_rp_ARPBillEntry", {{"FDetailID", Int(++arp_detail_id_)},
                                 {"FBillID", Int(bill_id)},
                                 {"FEntryID", "1"},
                                 {"FDate", date.Sql()},
                                 {"FAmount", Money(amount)},
                                 {"FAmountFor", Money(amount)},
                                 {"FRemainAmount", Money(amount)},
                                 {"FRemainAmountFor", Money(amount)},
                                 {"FExplanation", foundation::SqlQuote(explanation)}});
    // `currency` keeps its default, the local currency, in line with the bill.
    ContactRow contact;
    contact.rp = rp;
    contact.type = receivable ? ledger::TypeOtherReceivable : ledger::TypeOtherPayable;
    contact.date = date;
    contact.number = number;
    contact.item_class = receivable ? ledger::ItemClassCustomer : ledger::ItemClassSupplier;
    contact.partner = partner;
    contact.department = department;
    contact.employee = employee;
    contact.amount = amount;
    contact.amount_for = amount;
    contact.status = ledger::StatusAudited;
    contact.explanation = std::string(explanation);
    contact.rp_bill_id = bill_id;
    AddContact(contact);
  }

  /// One line of a receipt-side or payment-side bill: settled amount and discount in the
  /// bill's currency, and optionally the invoice entry it settles.
  struct ReceiveLine {
    // In cents of the bill's currency and positive even for a refund; AddReceiveBill applies the
    // sign to the head.
    int64_t settle_for = 0;
    // Counts toward the amount verified but not toward the money received: the line is worth
    // settlement plus discount.
    int64_t discount_for = 0;
    // Not owned, and null for a line that settles no particular invoice. The invoice record must
    // live until AddReceiveBill returns.
    const InvoiceRef* link = nullptr;
  };

  /// A receipt, advance or refund (rp 1) or payment, advance or refund (rp 0). Heads and ledger
  /// rows of refunds carry negative amounts; receive amounts and lines stay positive.
  void AddReceiveBill(int rp, int pre, int partner, int department, int employee, Day date,
                      int currency, std::initializer_list<ReceiveLine> lines,
                      std::string_view explanation) {
    const bool receivable = rp == ledger::RpReceivable;
    int class_type = 0;
    std::string_view prefix;
    // The kind of bill chooses class type and number prefix together. Any value other than
    // ordinary or advance takes the refund branch, where both sides share the prefix "TKD".
    if (pre == ledger::PreOrdinary) {
      class_type = receivable ? ledger::ClassReceipt : ledger::ClassPayment;
      prefix = receivable ? "SKD" : "FKD";
    } else if (pre == ledger::PreAdvance) {
      class_type = receivable ? ledger::ClassAdvanceReceipt : ledger::ClassAdvancePayment;
      prefix = receivable ? "YSD" : "YFD";
    } else {
      class_type = receivable ? ledger::ClassReceivableRefund : ledger::ClassPayableRefund;
      prefix = "TKD";
    }
    // One sequence for receipts, payments, advances and refunds of both sides, so a bill id is
    // unique in the table whatever its prefix.
    const int bill_id = ++receive_bill_id_;
    const std::string number = Number(prefix, bill_id);
    int64_t settle_for = 0;
    int64_t discount_for = 0;
    int index = 0;
    for (const ReceiveLine& line : lines) {
      ++index;
      // Customer 5's line settles 500000 cents with a discount of 5000 and is worth 505000, the
      // amount that remains to be verified.
      const int64_t line_for = line.settle_for + line.discount_for;
      settle_for += line.settle_for;
      discount_for += line.discount_for;
      // FIndex counts the lines from 1 within the bill; together with FBillID it is the key by
      // which the update statements of EntryTableOf find a line, while FEntryID runs on across
      // bills. An unlinked line has 0 in its source columns and NULL as source number. The source
      // number is built with "XSFP", so a link must point to a sales invoice.
      Insert("t_rp_ARBillOfSH",
             {{"FEntryID", Int(++receive_line_id_)},
              {"FBillID", Int(bill_id)},
              {"FIndex", Int(index)},
              {"FID", Int(line.link != nullptr ? line.link->contact_id : 0)},
              {"FType", Int(receivable ? ledger::TypeReceiptSide : ledger::TypePaymentSide)},
              {"FDC", Int(receivable ? 0 : 1)},
              {"FReceiveCyID", Int(currency)},
              {"FReceiveAmount", Money(Local(currency, line.settle_for))},
              {"FReceiveAmountFor", Money(line.settle_for)},
              {"FReceiveExchangeRate", RateOf(currency)},
              {"FSettleCyID", Int(currency)},
              {"FSettleAmount", Money(Local(currency, line.settle_for))},
              {"FSettleAmountFor", Money(line.settle_for)},
              {"FSettleExchangeRate", RateOf(currency)},
              {"FDiscount", Money(Local(currency, line.discount_for))},
              {"FDiscountFor", Money(line.discount_for)},
              {"FAmount_Entry", Money(Local(currency, line_for))},
              {"FAmountFor_Entry", Money(line_for)},
              {"FRemainAmount", Money(Local(currency, line_for))},
              {"FRemainAmountFor", Money(line_for)},
              {"FID_SRC", Int(line.link != nullptr ? line.link->inter_id : 0)},
              {"FEntryID_SRC", Int(line.link != nullptr ? line.link->first_detail_id : 0)},
              {"FClassID_SRC", Int(line.link != nullptr ? line.link->class_type : 0)},
              {"FBillNo_SRC",
               line.link != nullptr ? foundation::SqlQuote(Number("XSFP", line.link->inter_id)) : "NULL"},
              {"FNumber", foundation::SqlQuote(number)}});
    }
    // A refund of 50000 cents gives a head and ledger row of -500.00, while its line and the
    // received and settled amounts stay at 500.00.
    const int sign = pre == ledger::PreRefund ? -1 : 1;
    const int64_t total_for = settle_for + discount_for;
    const int64_t total_local = Local(currency, total_for);
    // The amount columns include the discount and the received and settled ones do not: customer
    // 5's receipt has FAmount 5050.00, FReceiveAmount 5000.00 and FDiscountAmount 50.00. Of the
    // two pairs of bank columns, the one of the bill's own side is filled and the other is NULL.
    Insert("t_rp_NewReceiveBill",
           {{"FBillID", Int(bill_id)},
            {"FRP", Int(rp)},
            {"FPre", Int(pre)},
            {"FClassTypeID", Int(class_type)},
            {"FStatus", Int(ledger::StatusAudited)},
            {"FCheckStatus", Int(ledger::CheckStatusNone)},
            {"FNumber", foundation::SqlQuote(number)},
            {"FDate", date.Sql()},
            {"FFincDate", date.Sql()},
            {"FYear", "2026"},
            {"FPeriod", Int(date.month)},
            {"FItemClassID",
             Int(receivable ? ledger::ItemClassCustomer : ledger::ItemClassSupplier)},
            {"FCustomer", Int(partner)},
            {"FDepartment", Int(department)},
            {"FEmployee", Int(employee)},
            {"FCurrencyID", Int(currency)},
            {"FExchangeRate", RateOf(currency)},
            {"FAdjustExchangeRate", RateOf(currency)},
            {"FMulcy", "0"},
            {"FBillType", Int(receivable ? (pre == ledger::PreAdvance ? 2 : 1) : 3)},
            {"FSettle", "2"},
            {"FSettleNo", foundation::SqlQuote(Number("DH", bill_id))},
            {"FPreparer", Int(schema_admin_)},
            {"FChecker", Int(schema_admin_)},
            {"FRPBank", receivable ? "'中国工商银行'" : "NULL"},
            {"FBankAcct", receivable ? "'6222020200011234'" : "NULL"},
            {"FRPBank_Pay", receivable ? "NULL" : "'中国建设银行'"},
            {"FBankAcct_Pay", receivable ? "NULL" : "'6227000012345678'"},
            {"FExplanation", foundation::SqlQuote(explanation)},
            {"FAmount", Money(sign * total_local)},
            {"FAmountFor", Money(sign * total_for)},
            {"FRemainAmount", Money(sign * total_local)},
            {"FRemainAmountFor", Money(sign * total_for)},
            {"FReceiveCyID", Int(currency)},
            {"FReceiveAmount", Money(Local(currency, settle_for))},
            {"FReceiveAmountFor", Money(settle_for)},
            {"FDiscountAmount", Money(Local(currency, discount_for))},
            {"FDiscountAmountFor", Money(discount_for)},
            {"FSettleCyID", Int(currency)},
            {"FSettleAmount", Money(Local(currency, settle_for))},
            {"FSettleAmountFor", Money(settle_for)}});
    ContactRow contact;
    contact.rp = rp;
    contact.type = receivable ? ledger::TypeReceiptSide : ledger::TypePaymentSide;
    contact.pre = pre;
    contact.date = date;
    contact.number = number;
    contact.item_class = receivable ? ledger::ItemClassCustomer : ledger::ItemClassSupplier;
    contact.partner = partner;
    contact.department = department;
    contact.employee = employee;
    contact.currency = currency;
    // Signed like the head, so that ledger row and bill show the same remainder.
    contact.amount = sign * total_local;
    contact.amount_for = sign * total_for;
    contact.status = ledger::StatusAudited;
    contact.explanation = std::string(explanation);
    contact.bill_id = bill_id;
    AddContact(contact);
  }

  /// An opening balance of one entry: kind 13 / 14 (invoices) or 11 / 12 (other bills).
  void AddOpening(int rp, int type, int partner, int department, int employee, int64_t amount,
                  std::string_view explanation) {
    const bool receivable = rp == ledger::RpReceivable;
    // Reduces the opening kinds to the ordinary ones, e.g. 13 to 3 and 11 to 1, so that they can
    // be compared with the type constants. The full `type` is still what the row stores.
    const int base = ledger::BaseType(type);
    int class_type = 0;
    if (base == ledger::TypeSalesInvoice) class_type = ledger::ClassOpeningSalesInvoice;
    if (base == ledger::TypePurchaseInvoice) class_type = ledger::ClassOpeningPurchaseInvoice;
    if (base == ledger::TypeOtherReceivable) class_type = ledger::ClassOpeningOtherReceivableOther;
    if (base == ledger::TypeOtherPayable) class_type = ledger::ClassOpeningOtherPayableOther;
    const int inter_id = ++beg_id_;
    const std::string number = Number("QC", inter_id);
    // The day before the current period 10 begins. FPeriod is written below as the literal 9 and
    // has to follow if this date moves.
    const Day date{9, 30};
    Insert("t_rp_BegData",
           {{"FInterID", Int(inter_id)},
            {"FRP", Int(rp)},
            {"FType", Int(type)},
            {"FClassTypeID", Int(class_type)},
            {"FStatus", Int(ledger::StatusAudited)},
            {"FCheckStatus", Int(ledger::CheckStatusNone)},
            {"FBillNo", foundation::SqlQuote(number)},
            {"FDate", date.Sql()},
            {"FFincDate", date.Due().Sql()},
            {"FYear", "2026"},
            {"FPeriod", "9"},
            {"FItemClassID",
             Int(receivable ? ledger::ItemClassCustomer : ledger::ItemClassSupplier)},
            {"FComID", Int(partner)},
            {"FDepID", Int(department)},
            {"FEmpID", Int(employee)},
            {"FCurrencyID", "1"},
            {"FAmount", Money(amount)},
            {"FAmountFor", Money(amount)},
            {"FRemainAmount", Money(amount)},
            {"FRemainAmountFor", Money(amount)},
            {"FDC", Int(receivable ? 1 : 0)},
            {"FBillerID", Int(schema_admin_)},
            {"FExplanation", foundation::SqlQuote(explanation)}});
    // One entry for the whole balance. The verification updates address it by FInterID and
    // FEntryID, so it needs a row of its own even though the head holds the same amounts.
    Insert("t_rp_BegDataEntry", {{"FDetailID", Int(++beg_detail_id_)},
                                 {"FInterID", Int(inter_id)},
                                 {"FEntryID", "1"},
                                 {"FProductAmountFor", Money(amount)},
                                 {"FAmount", Money(amount)},
                                 {"FAmountFor", Money(amount)},
                                 {"FRemainAmount", Money(amount)},
                                 {"FRemainAmountFor", Money(amount)}});
    ContactRow contact;
    contact.rp = rp;
    contact.type = type;
    // Marks the row as an opening balance. The type alone is not what the update statements go by:
    // they test the opening flag first and look at the kind only when it is not set.
    contact.is_init = ledger::InitOpeningBalance;
    contact.date = date;
    contact.number = number;
    contact.item_class = receivable ? ledger::ItemClassCustomer : ledger::ItemClassSupplier;
    contact.partner = partner;
    contact.department = department;
    contact.employee = employee;
    contact.amount = amount;
    contact.amount_for = amount;
    contact.status = ledger::StatusAudited;
    contact.explanation = std::string(explanation);
    contact.beg_id = inter_id;
    AddContact(contact);
  }

  // Makes the documents in a fixed order, on which their ids and numbers depend. Invoices come
  // before receipts, because linked receipt lines need the ids and amounts of invoices already
  // made.
  void Documents() {
    // Receivable side. Sales invoices of customers 1 to 16 in local currency (every fifth one
    // not audited yet); customer 1's invoice executes the contract, customer 3's an order.
    std::vector<InvoiceRef> invoices(kCustomers + 1);
    // `invoices` has one place more than there are customers, so it is indexed by customer number
    // directly and place 0 stays unused.
    for (int n = 1; n <= 16; ++n) {
      const int dept = 1 + (n - 1) % 2;
      const int emp = 1 + (n - 1) % 3;
      // Spreads the invoices over October to December. Customer 7 gets month 10 + 6 % 3 = 10 and
      // day 1 + 35 % 27 = 9; the day never exceeds 27, so the due date exists in every month.
      const Day date{10 + (n - 1) % 3, 1 + (n * 5) % 27};
      const bool audited = n % 5 != 0;
      if (n == 1) {
        // Positions 0 and 1 are the products of contract entries 1 and 2, in that order. The last
        // two arguments are order 0, meaning none, and contract 1.
        invoices[n] = AddInvoice(1, Customer(n), Department(dept), Employee(emp), date, 1, audited,
                                 {Line{0, 4, 1}, Line{1, 3, 2}}, 0, 1);
      } else if (n == 3) {
        invoices[n] = AddInvoice(1, Customer(n), Department(dept), Employee(emp), date, 1, audited,
                                 {Line{2, 40}, Line{5, 6}}, 1);
      } else {
        // n % 6 and (n + 2) % 6 always differ, so the two lines are for different products.
        // Customer 2 gets 3 units of position 2 and 2 units of position 4.
        invoices[n] = AddInvoice(1, Customer(n), Department(dept), Employee(emp), date, 1, audited,
                                 {Line{n % 6, 1 + n % 4}, Line{(n + 2) % 6, 2}});
      }
    }
    // Export customers 17 to 20 invoiced in dollars (without tax).
    for (int n = 17; n <= 20; ++n) {
      // Odd customers take two units and even ones a single unit, so the invoices come to 700000
      // or 350000 dollar cents.
      invoices[n] = AddInvoice(1, Customer(n), Department(2), Employee(4), Day{11, n - 5},
                               kUsdCurrency, true, {Line{3, 1 + n % 2}});
    }
    // Other receivables.
    AddArpBill(1, Customer(1), Department(1), Employee(1), Day{10, 12}, 150000, "代垫运费");
    AddArpBill(1, Customer(4), Department(1), Employee(2), Day{10, 18}, 80000, "包装物押金");
    AddArpBill(1, Customer(7), Department(2), Employee(3), Day{11, 3}, 230050, "技术服务费");
    AddArpBill(1, Customer(10), Department(2), Employee(1), Day{11, 21}, 45000, "维修费");
    // Receipts: customers 1 to 10 pay part of their invoices; customers 2 and 3 pay lines
    // linked to their invoices' first entries (verification by association).
    for (int n = 1; n <= 10; ++n) {
      const Day date{11, 1 + n * 2};
      if (n == 2 || n == 3) {
        // A reference into the vector, not a copy: its address goes into the receipt line, and the
        // vector does not change size while the receipts are made.
        const InvoiceRef& invoice = invoices[n];
        // The receipt equals the first entry exactly: 5085 cents for customer 2 (3 units at 1500
        // plus tax) and 67800 for customer 3 (40 units at 1500 plus tax). Their second entries
        // stay open.
        AddReceiveBill(1, ledger::PreOrdinary, Customer(n), Department(1), Employee(1), date, 1,
                       {ReceiveLine{invoice.first_line_for, 0, &invoice}}, "按发票回款");
      } else {
        // The amount grows with the customer number, from 100000 cents for customer 1 to 1000000
        // for customer 10; customer 5 alone has a discount.
        AddReceiveBill(1, ledger::PreOrdinary, Customer(n), Department(1), Employee(1), date, 1,
                       {ReceiveLine{100000 * n, n == 5 ? 5000 : 0, nullptr}}, "销售回款");
      }
    }
    // A dollar receipt of customer 17.
    AddReceiveBill(1, ledger::PreOrdinary, Customer(17), Department(2), Employee(4), Day{12, 2},
                   kUsdCurrency, {ReceiveLine{100000, 0, nullptr}}, "外币回款");
    // Advance receipts of customers 11 to 14, and a refund to customer 15.
    for (int n = 11; n <= 14; ++n) {
      // Amounts run from 310000 cents for customer 11 to 340000 for customer 14, dated 16 to 19
      // October.
      AddReceiveBill(1, ledger::PreAdvance, Customer(n), Department(2), Employee(2),
                     Day{10, n + 5}, 1, {ReceiveLine{200000 + 10000 * n, 0, nullptr}}, "预收货款");
    }
    // The amount is passed as positive; AddReceiveBill makes the head and ledger row negative.
    AddReceiveBill(1, ledger::PreRefund, Customer(15), Department(2), Employee(2), Day{12, 8}, 1,
                   {ReceiveLine{50000, 0, nullptr}}, "退回多收货款");
    // Opening balances of customers 21 to 24.
    for (int n = 21; n <= 24; ++n) {
      // Even customers get an opening invoice (13) and odd ones an opening other receivable (11),
      // so both kinds occur. The amounts run from 825000 to 900000 cents.
      AddOpening(1, n % 2 == 0 ? 13 : 11, Customer(n), Department(1), Employee(1),
                 300000 + 25000 * n, "期初应收");
    }

    // Payable side. Purchase invoices of suppliers 1 to 8 (the eighth not audited), the first
    // from a purchase order.
    for (int n = 1; n <= 8; ++n) {
      // Supplier 1 buys 6 units of position 2 against purchase order 1; the others have no order.
      // The contract argument is left at 0, since the sample's contract is on the receivable side.
      AddInvoice(0, Supplier(n), Department(3), Employee(5), Day{10 + (n - 1) % 3, 2 + n * 3}, 1,
                 n != 8, {Line{(n + 1) % 6, 5 + n}}, n == 1 ? 1 : 0);
    }
    AddArpBill(0, Supplier(9), Department(3), Employee(5), Day{10, 25}, 120000, "应付运输费");
    AddArpBill(0, Supplier(10), Department(4), Employee(6), Day{11, 9}, 360000, "应付能源费");
    for (int n = 1; n <= 5; ++n) {
      // From 150000 cents for supplier 1 to 750000 for supplier 5. None of these lines is linked
      // to an invoice.
      AddReceiveBill(0, ledger::PreOrdinary, Supplier(n), Department(3), Employee(5),
                     Day{11, 10 + n}, 1, {ReceiveLine{150000 * n, 0, nullptr}}, "采购付款");
    }
    for (int n = 6; n <= 7; ++n) {
      AddReceiveBill(0, ledger::PreAdvance, Supplier(n), Department(3), Employee(5),
                     Day{10, n + 10}, 1, {ReceiveLine{500000, 0, nullptr}}, "预付货款");
    }
    for (int n = 11; n <= 12; ++n) {
      // Supplier 11 gets an opening invoice (14) of 431000 cents and supplier 12 an opening other
      // payable (12) of 432000.
      AddOpening(0, n == 11 ? 14 : 12, Supplier(n), Department(3), Employee(6), 420000 + 1000 * n,
                 "期初应付");
    }
  }

  /// Counters that continue the demo's numbering for the documents a verification makes.
  void NumberCounters() {
    // Class types drawing on the same id counter start from the same next number. After 6 other
    // bills and 23 receipts and payments these are 7 and 24, above any number the sample has used
    // under these prefixes.
    const struct {
      int class_type;
      std::string_view prefix;
      int next;
    } counters[] = {
        {ledger::ClassOtherReceivable, "QTYS", arp_bill_id_ + 1},
        {ledger::ClassOtherPayable, "QTYF", arp_bill_id_ + 1},
        {ledger::ClassReceipt, "SKD", receive_bill_id_ + 1},
        {ledger::ClassAdvanceReceipt, "YSD", receive_bill_id_ + 1},
        {ledger::ClassReceivableRefund, "TKD", receive_bill_id_ + 1},
        {ledger::ClassPayment, "FKD", receive_bill_id_ + 1},
        {ledger::ClassAdvancePayment, "YFD", receive_bill_id_ + 1},
        {ledger::ClassPayableRefund, "TKD", receive_bill_id_ + 1},
    };
    for (const auto& counter : counters) {
      // The length 6 matches the padding of Number(), so that new numbers look like the sample's,
      // e.g. SKD000024.
      Insert("t_rp_BillNumber", {{"FClassTypeID", Int(counter.class_type)},
                                 {"FPrefix", foundation::SqlQuote(counter.prefix)},
                                 {"FNextNumber", Int(counter.next)},
                                 {"FLength", "6"}});
    }
  }

  /// Accounts of the class types for every partner: receivables 1122, advances received 2203,
  /// payables 2202, advances paid 1123.
  void DefaultAccounts() {
    // Each class type is paired with the partner class of its side, customers with the receivable
    // types and suppliers with the payable ones. A class type added to the sample's bills needs a
    // line here to have an account.
    const struct {
      int item_class;
      int class_type;
      int account;
    } accounts[] = {
        {ledger::ItemClassCustomer, ledger::ClassOtherReceivable, 1122},
        {ledger::ItemClassCustomer, ledger::ClassReceipt, 1122},
        {ledger::ItemClassCustomer, ledger::ClassAdvanceReceipt, 2203},
        {ledger::ItemClassCustomer, ledger::ClassReceivableRefund, 1122},
        {ledger::ItemClassSupplier, ledger::ClassOtherPayable, 2202},
        {ledger::ItemClassSupplier, ledger::ClassPayment, 2202},
        {ledger::ItemClassSupplier, ledger::ClassAdvancePayment, 1123},
        {ledger::ItemClassSupplier, ledger::ClassPayableRefund, 2202},
    };
    for (const auto& account : accounts) {
      // FItemID 0 makes the row apply to the whole partner class, so no row per customer or
      // supplier is written.
      Insert("t_rp_DefaultAccount", {{"FItemClassID", Int(account.item_class)},
                                     {"FItemID", "0"},
                                     {"FClassTypeID", Int(account.class_type)},
                                     {"FAccountID", Int(account.account)}});
    }
  }

  // The finished statements in the order they were made; Build() hands them over and leaves the
  // builder without them.
  std::vector<std::string> rows_;
  // Entered as preparer of the documents and, where they are audited, as checker.
  int schema_admin_ = AdministratorUserId;
  // This and the counters below hold the last id given out. They are incremented before use, so
  // the first id is 1.
  int contact_id_ = 0;
  int sale_id_ = 0;
  int purchase_id_ = 0;
  int sale_detail_id_ = 0;
  int purchase_detail_id_ = 0;
  // Shared by the receivable and the payable side, as is `receive_bill_id_`; NumberCounters()
  // relies on that when it derives one next number for several class types.
  int arp_bill_id_ = 0;
  int arp_detail_id_ = 0;
  int receive_bill_id_ = 0;
  int receive_line_id_ = 0;
  int beg_id_ = 0;
  int beg_detail_id_ = 0;
};

}  // namespace

// A fresh builder for each call starts its counters at 0, so repeated calls return the same
// statements.
std::vector<std::string> DemoLedgerRows() { return DemoBuilder().Build(); }

}  // namespace davuz::schema
