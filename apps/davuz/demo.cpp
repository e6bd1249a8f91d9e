// The walk-through of `davuz demo`: creates the demo ledger, shows what it holds, then lists a
// customer's open documents, saves a settlement and a partial one, shows the log and undoes one,
// transfers a receivable to another customer and offsets an advance receipt against an advance
// payment, shows the documents they made and undoes both, calling the public methods by name as
// any client would. Steps whose method this build does not offer yet are named and skipped.
#include "apps/davuz/demo.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "apps/davuz/call_environment.h"
#include "apps/davuz/ledger_file.h"
#include "apps/davuz/ledger_session.h"
#include "apps/davuz/table_printer.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "host/call_by_name.h"
#include "host/json_mapping.h"
#include "schema/installation_rows.h"

namespace davuz::cli {

namespace fs = std::filesystem;
using host::Json;

namespace {

// The customer of the walk-through: a sales invoice, another receivable and a receipt.
constexpr int kCustomer = 1004;
// The verification date: after every document of the demo year.
constexpr const char* kCheckDate = "2026-12-15";

// One line of narration in the three languages of the ledger.
struct Line {
  const char* en;
  const char* chs;
  const char* cht;
};

class Narrator {
 public:
  Narrator(std::ostream& out, std::string language) : out_(out), language_(std::move(language)) {}

  std::string Text(const Line& line) const {
    if (language_ == "chs") return line.chs;
    if (language_ == "cht") return line.cht;
    return line.en;
  }
  void Say(const Line& line) { out_ << Text(line) << "\n"; }
  void Step(const Line& line) {
    ++step_;
    out_ << "\n== " << step_ << ". " << Text(line) << "\n";
  }
  std::ostream& out() { return out_; }

 private:
  std::ostream& out_;
  std::string language_;
  int step_ = 0;
};

// A copy of `recordset` with only the named columns that it has, for a table that fits a screen.
foundation::RecordsetPtr Columns(const Recordset& recordset, const std::vector<std::string>& names) {
  auto narrow = Recordset::Create();
  std::vector<int> picked;
  for (const auto& name : names) {
    const int index = recordset.FieldIndex(name);
    if (index < 0) continue;
    picked.push_back(index);
    narrow->AppendField(recordset.Fields()[static_cast<size_t>(index)]);
  }
  for (const auto& row : recordset.Rows()) {
    std::vector<Variant> values;
    for (int index : picked) values.push_back(row[static_cast<size_t>(index)]);
    narrow->AddRow(std::move(values));
  }
  return narrow;
}

// Runs the walk-through's queries and method calls, and remembers whether an available step failed.
class Walkthrough {
 public:
  Walkthrough(Narrator& narrator, LedgerSession& session, host::CallEnvironment env)
      : narrator_(narrator), session_(session), env_(std::move(env)) {}

  bool failed() const { return failed_; }

  // A narrated query: the statement, then its result sets.
  BatchOutput Show(const std::string& tsql) {
    narrator_.out() << "\n> " << tsql << "\n";
    BatchOutput output = session_.Execute(tsql);
    bool first = true;
    for (const auto& recordset : output.result_sets) {
      if (!first) narrator_.out() << "\n";
      first = false;
      PrintTable(narrator_.out(), *recordset);
    }
    return output;
  }

  // The first result set of a query, not shown.
  foundation::RecordsetPtr Query(const std::string& tsql) {
    BatchOutput output = session_.Execute(tsql);
    return output.result_sets.empty() ? Recordset::Create() : output.result_sets.front();
  }

  // Calls a public method by name. Returns nullopt when this build does not offer the method
  // (said so on the screen) or when it raised (shown as the error JSON); else the result and the
  // arguments as the method left them.
  struct Called {
    Variant result;
    std::vector<Variant> args;
  };
  std::optional<Called> Call(const std::string& target, const Json& args) {
    const host::MethodEntry& method = host::ResolveMethod(target);
    narrator_.out() << "\n> call " << target << " " << host::DumpReadable(args) << "\n";
    Called called;
    try {
      called.args = host::ConvertArguments(method, args, env_);
      called.result = method.invoke(called.args, env_.context.get());
    } catch (const ComError& error) {
      if (error.number() == foundation::err::kNotImplemented) {
        narrator_.out() << "   (" << narrator_.Text({"comes later: ", "后续提供：", "後續提供："}) << target << ")\n";
        return std::nullopt;
      }
      narrator_.out() << host::DumpReadable(host::ErrorToJson(error)) << "\n";
      failed_ = true;
      return std::nullopt;
    }
    return called;
  }

  // A recordset result shown with the columns that matter on screen.
  void ShowRecordset(const Variant& result, const std::vector<std::string>& names) {
    if (auto recordset = result.As<Recordset>()) PrintTable(narrator_.out(), *Columns(*recordset, names));
  }

 private:
  Narrator& narrator_;
  LedgerSession& session_;
  host::CallEnvironment env_;
  bool failed_ = false;
};

// The header id of a ledger row's document in its own table, as GetBillDetail takes it.
int DocumentId(const foundation::RecordsetRows::Row& row, const Recordset& rows) {
  auto value = [&](const char* name) { return row[static_cast<size_t>(rows.FieldIndex(name))].ToLong(); };
  if (value("FIsInit") == 1) return value("FBegID");
  switch (value("FType") % 10) {
    case 3:
    case 4:
      return value("FInvoiceID");
    case 5:
    case 6:
      return value("FBillID");
    default:
      return value("FRPBillID");
  }
}

// A verification row of `vctBill` for a ledger row of t_RP_Contact, verifying `amount`.
Json BillRow(const Recordset& rows, size_t row_idx, const std::string& amount) {
  const auto& row = rows.Rows()[row_idx];
  auto value = [&](const char* name) { return host::ToJson(row[static_cast<size_t>(rows.FieldIndex(name))]); };
  Json bill = Json::object();
  bill["FContactID"] = value("FID");
  bill["FCheckType"] = 0;
  bill["FCheckManer"] = 1;
  bill["FCheckDate"] = kCheckDate;
  bill["FChecker"] = schema::AdministratorUserId;
  bill["FBCheckFor"] = true;
  bill["FCheckAmount"] = amount;
  bill["FCheckAmountFor"] = amount;
  bill["FType"] = value("FType");
  bill["FIsInit"] = value("FIsInit");
  bill["FBillID"] = DocumentId(row, rows);
  bill["FRP"] = value("FRP");
  bill["FItemClassID"] = value("FItemClassID");
  bill["FCustomer"] = value("FCustomer");
  bill["FDepartment"] = value("FDepartment");
  bill["FEmployee"] = value("FEmployee");
  bill["FCurrencyID"] = value("FCurrencyID");
  bill["FExchangeRate"] = value("FExchangeRate");
  bill["FNumber"] = value("FNumber");
  return bill;
}

// The entry table of a document kind and how its entries are keyed, as the entry update reads
// them: "FEntryID" of a line is FIndex for receipts and payments, FEntryID for the others.
std::string EntryQuery(int type, int document_id) {
  const std::string id = std::to_string(document_id);
  switch (type % 10) {
    case 3:
      return "select FEntryID, FRemainAmount, FRemainAmountFor from icsaleEntry where FInterID=" + id +
             " order by FEntryID";
    case 4:
      return "select FEntryID, FRemainAmount, FRemainAmountFor from icPurchaseEntry where FInterID=" + id +
             " order by FEntryID";
    case 5:
    case 6:
      return "select FIndex as FEntryID, FRemainAmount, FRemainAmountFor from t_rp_arbillofsh where FBillID=" + id +
             " order by FIndex";
    default:
      return "select FEntryID, FRemainAmount, FRemainAmountFor from t_rp_arpbillentry where FBillID=" + id +
             " order by FEntryID";
  }
}

// The entry lines of `vctDetail` for one document: `amount` spread over its open entries in
// order, as the verification screen fills them.
Json DetailLines(Walkthrough& walk, const Json& bill, Currency amount) {
  const BatchOutput output = walk.Show(EntryQuery(bill["FType"].get<int>(), bill["FBillID"].get<int>()));
  Json lines = Json::array();
  if (output.result_sets.empty()) return lines;
  const Recordset& entries = *output.result_sets.front();
  Currency left = amount;
  for (const auto& entry : entries.Rows()) {
    if (left.IsZero()) break;
    const Currency open = entry[1].IsNull() ? Currency{} : entry[1].ToCurrency();
    const Currency take = open < left ? open : left;
    if (take.IsZero()) continue;
    left -= take;
    Json line = Json::object();
    line["FContactID"] = bill["FContactID"];
    line["FType"] = bill["FType"];
    line["FIsInit"] = bill["FIsInit"];
    line["FBillID"] = bill["FBillID"];
    line["FEntryID"] = host::ToJson(entry[0]);
    line["FCheckAmount"] = take.ToString();
    line["FCheckAmountFor"] = take.ToString();
    line["FCheckQuantity"] = 0;
    lines.push_back(std::move(line));
  }
  return lines;
}

// Saves one receipt settlement of `document` (a row of `rows`) against `receipt` for `amount`.
bool SaveSettlement(Walkthrough& walk, const Recordset& rows, size_t document, size_t receipt,
                    const std::string& amount) {
  Json vct_bill = Json::array({BillRow(rows, document, amount), BillRow(rows, receipt, amount)});
  Json vct_detail = Json::array();
  for (const auto& bill : vct_bill) {
    for (auto& line : DetailLines(walk, bill, Currency::Parse(amount))) vct_detail.push_back(std::move(line));
  }
  Json args = Json::object();
  args["vctBill"] = std::move(vct_bill);
  args["vctDetail"] = std::move(vct_detail);
  args["arp"] = true;
  return walk.Call("NewBillCheck.SaveCheckinfo", args).has_value();
}

// A verification row of kind `kind` for ledger row `contact`, verifying `amount`.
Json KindRow(Walkthrough& walk, int contact, int kind, const std::string& amount) {
  const foundation::RecordsetPtr rows = walk.Query("select * from t_RP_Contact where FID=" + std::to_string(contact));
  if (rows->Rows().empty()) return Json::object();
  Json bill = BillRow(*rows, 0, amount);
  bill["FCheckType"] = kind;
  bill["FPre"] = host::ToJson(rows->Rows()[0][static_cast<size_t>(rows->FieldIndex("FPre"))]);
  return bill;
}

// Saves a verification of kind `kind` of the rows given (each with its lines for its amount)
// on the receivable side and answers its number, or 0 when it was not saved.
int SaveKind(Walkthrough& walk, Json vct_bill) {
  Json vct_detail = Json::array();
  for (const auto& bill : vct_bill) {
    const Currency amount = Currency::Parse(bill["FCheckAmount"].get<std::string>());
    for (auto& line : DetailLines(walk, bill, amount)) vct_detail.push_back(std::move(line));
  }
  Json args = Json::object();
  args["vctBill"] = std::move(vct_bill);
  args["vctDetail"] = std::move(vct_detail);
  args["arp"] = true;
  if (!walk.Call("NewBillCheck.SaveCheckinfo", args)) return 0;
  const foundation::RecordsetPtr last = walk.Query("select max(FID) as FID from t_RP_NewCheckInfo");
  return last->Rows().empty() ? 0 : last->Rows().front().front().ToLong();
}

// Undoes verification `check_id` on the receivable side.
bool UndoNumber(Walkthrough& walk, int check_id) {
  Json args = Json::object();
  args["Vect"] = Json::array({Json::object({{"FID", check_id}})});
  args["arp"] = true;
  args["CheckID"] = check_id;
  return walk.Call("NewBillCheck.UnDoCheck", args).has_value();
}

// The first open ledger row of `where`, or 0.
int FirstRow(Walkthrough& walk, const std::string& where) {
  const foundation::RecordsetPtr rows = walk.Query(
      "select FID from t_RP_Contact where FRemainAmount>0 and (FStatus & 1)=1 and " + where + " order by FID");
  return rows->Rows().empty() ? 0 : rows->Rows().front().front().ToLong();
}

// The receivable side's verification log of the demo year.
void ShowLog(Walkthrough& walk) {
  Json prop = Json::object();
  prop["CheckDateFrom"] = "2026-01-01";
  prop["CheckDateTo"] = "2026-12-31";
  prop["BillDateFrom"] = "2026-01-01";
  prop["BillDateTo"] = "2026-12-31";
  prop["billNumberFrom"] = "";
  prop["billNumberTo"] = "";
  Json args = Json::object();
  args["arp"] = true;
  args["prop"] = std::move(prop);
  if (auto log = walk.Call("CheckInfos.GetCheckInfoList", args)) {
    walk.ShowRecordset(log->result, {"FCheckID", "FCheckType", "FNumber", "FCheckAmount1", "FCheckAmount2",
                                     "FRemainAmount", "FSortID"});
  }
}

// Removes the temporary ledger at the end of the walk-through.
class TemporaryLedger {
 public:
  explicit TemporaryLedger(bool owned, std::string path) : owned_(owned), path_(std::move(path)) {}
  ~TemporaryLedger() {
    if (!owned_) return;
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(path_ + suffix, ignored);
  }
  TemporaryLedger(const TemporaryLedger&) = delete;
  TemporaryLedger& operator=(const TemporaryLedger&) = delete;

 private:
  bool owned_;
  std::string path_;
};

const std::string kCustomerRows =
    "select FID, FType, FNumber, FDate, FAmount, FRemainAmount, FStatus from t_RP_Contact where FRP=1 and FCustomer=" +
    std::to_string(kCustomer) + " order by FType, FID";

}  // namespace

int RunDemo(const DemoCommand& command, std::ostream& out, std::ostream& err) {
  Narrator narrator(out, command.language);
  const bool temporary = command.db.empty();
  const std::string path =
      temporary ? (fs::temp_directory_path() / ("davuz-demo-" + std::to_string(getpid()) + ".db")).string()
                : command.db;
  InitOptions options;
  options.demo = true;
  // A temporary ledger left by an earlier run with the same process id is stale: replace it.
  options.force = command.force || temporary;
  CreateLedgerFile(path, options);
  TemporaryLedger cleanup(temporary, path);

  narrator.Step({"A fresh demo ledger", "新建示例账套", "新建範例帳套"});
  narrator.out() << path << (temporary ? " (temporary)" : "") << "\n";

  CallSettings settings;
  settings.db = path;
  settings.language = command.language;
  settings.sub_id = "AR";
  LedgerSession session(path);
  TracePrinter trace(err, command.trace_sql);
  Walkthrough walk(narrator, session, MakeCallEnvironment(settings));

  narrator.Step({"What it holds: partners by class, open documents by side and type",
                 "账套内容：按类别的往来单位，按方向与类型的未核销单据",
                 "帳套內容：按類別的往來單位，按方向與類型的未核銷單據"});
  walk.Show(
      "select c.FName as FClass, count(*) as FItems from t_Item i join t_ItemClass c on "
      "i.FItemClassID=c.FItemClassID group by c.FItemClassID, c.FName order by c.FItemClassID");
  walk.Show(
      "select FRP, FType, count(*) as FDocuments, sum(FRemainAmount) as FRemainAmount from t_RP_Contact "
      "group by FRP, FType order by FRP desc, FType");

  narrator.Step({"Customer 1004: its open invoices and receipts", "客户 1004 的未核销发票与收款",
                 "客戶 1004 的未核銷發票與收款"});
  const foundation::RecordsetPtr customer_rows = walk.Query(
      "select * from t_RP_Contact where FRP=1 and FCustomer=" + std::to_string(kCustomer) + " order by FType, FID");
  walk.Show(kCustomerRows);
  const std::vector<std::string> list_columns = {"FID",     "FNumber",       "FDate",
                                                 "FAmount", "FRemainAmount", "FCustomerName"};
  for (int bill_type : {1, 5}) {
    Json props = Json::object();
    props["bArp"] = true;
    props["iCheckType"] = 0;
    props["iBillType"] = bill_type;
    props["iCheckmanner"] = 0;
    props["sFilter"] = "b.FCustomer=" + std::to_string(kCustomer);
    Json args = Json::object();
    args["props"] = std::move(props);
    if (auto listed = walk.Call("NewBillCheck.getlist", args)) walk.ShowRecordset(listed->result, list_columns);
  }

  // The customer's rows in type order: other receivable (1), sales invoice (3), receipt (5).
  std::optional<size_t> other_row, invoice_row, receipt_row;
  for (size_t row_idx = 0; row_idx < customer_rows->Rows().size(); ++row_idx) {
    const int type = customer_rows->Rows()[row_idx][static_cast<size_t>(customer_rows->FieldIndex("FType"))].ToLong();
    if (type == 1 && !other_row) other_row = row_idx;
    if (type == 3 && !invoice_row) invoice_row = row_idx;
    if (type == 5 && !receipt_row) receipt_row = row_idx;
  }
  if (!other_row || !invoice_row || !receipt_row) {
    narrator.out() << "the demo ledger lacks customer " << kCustomer << "'s documents\n";
    return 1;
  }
  const auto remain_of = [&](size_t row_idx) {
    return customer_rows->Rows()[row_idx][static_cast<size_t>(customer_rows->FieldIndex("FRemainAmount"))]
        .ToCurrency()
        .ToString();
  };

  narrator.Step({"Save a settlement: the receipt pays the whole sales invoice", "保存核销：收款核销整张销售发票",
                 "儲存核銷：收款核銷整張銷售發票"});
  const bool saved = SaveSettlement(walk, *customer_rows, *invoice_row, *receipt_row, remain_of(*invoice_row));
  if (saved) walk.Show(kCustomerRows);

  narrator.Step({"Save a partial settlement: 500.00 of the other receivable", "保存部分核销：其他应收单核销 500.00",
                 "儲存部分核銷：其他應收單核銷 500.00"});
  const bool saved_partial = SaveSettlement(walk, *customer_rows, *other_row, *receipt_row, "500");
  if (saved_partial) walk.Show(kCustomerRows);

  narrator.Step({"The verification log and its totals", "核销日志及合计", "核銷日誌及合計"});
  {
    ShowLog(walk);
    Json sum_prop = Json::object();
    sum_prop["FCustomer"] = kCustomer;
    Json sum_args = Json::object();
    sum_args["arp"] = true;
    sum_args["prop"] = std::move(sum_prop);
    if (auto sum = walk.Call("CheckInfos.getlistSum", sum_args)) {
      walk.ShowRecordset(sum->result, {"FCheckAmount", "FCheckAmountFor"});
    }
  }

  narrator.Step({"Undo the partial settlement: the ledger is restored", "反核销部分核销：账套恢复原状",
                 "反核銷部分核銷：帳套恢復原狀"});
  if (saved_partial) {
    const foundation::RecordsetPtr last = walk.Query("select max(FID) as FID from t_RP_NewCheckInfo");
    const int check_id = last->Rows().empty() ? 0 : last->Rows().front().front().ToLong();
    Json vect = Json::array({Json::object({{"FID", check_id}})});
    Json args = Json::object();
    args["Vect"] = std::move(vect);
    args["arp"] = true;
    args["CheckID"] = check_id;
    if (walk.Call("NewBillCheck.UnDoCheck", args)) {
      walk.Show(kCustomerRows);
      walk.Show("select FID, FContactID, FCheckAmount, FRemainAmount from t_RP_NewCheckInfo order by FInterID");
    }
  } else {
    narrator.Say({"(needs the saved verification above)", "（需要上面保存的核销）", "（需要上面儲存的核銷）"});
  }

  // A receivable moved to another customer, and an advance receipt set against an advance
  // payment: both make documents of their own, which the undo takes away again.
  const std::string made_rows =
      "select FID, FRP, FType, FPre, FCustomer, FNumber, FAmount, FRemainAmount from t_RP_Contact where FID>" +
      std::to_string(walk.Query("select max(FID) from t_RP_Contact")->Rows().front().front().ToLong()) +
      " order by FID";
  narrator.Step({"Transfer 300.00 of the other receivable to customer 1005", "应收款转销：其他应收单 300.00 转给客户 1005",
                 "應收款轉銷：其他應收單 300.00 轉給客戶 1005"});
  int transfer_id = 0;
  {
    Json row = KindRow(walk, customer_rows->Rows()[*other_row][0].ToLong(), 3, "300");
    row["FItemClassID2"] = 1;
    row["FTransferCustomer"] = kCustomer + 1;
    row["BillNumber"] = row["FNumber"];
    transfer_id = SaveKind(walk, Json::array({row}));
    if (transfer_id > 0) walk.Show(made_rows);
  }

  narrator.Step({"Offset 300.00 of an advance receipt against an advance payment",
                 "预收款冲预付款：预收单与预付单各冲 300.00", "預收款衝預付款：預收單與預付單各衝 300.00"});
  int offset_id = 0;
  {
    const int receipt = FirstRow(walk, "FRP=1 and FType=5 and FPre=1");
    const int payment = FirstRow(walk, "FRP=0 and FType=6 and FPre=1");
    Json advance = KindRow(walk, receipt, 5, "300");
    Json paid = KindRow(walk, payment, 5, "300");
    paid["FOpposite"] = 1;
    offset_id = SaveKind(walk, Json::array({advance, paid}));
    if (offset_id > 0) walk.Show(made_rows);
  }

  narrator.Step({"Both in the verification log", "两笔核销都在核销日志中", "兩筆核銷都在核銷日誌中"});
  ShowLog(walk);
  walk.Show("select FID, FCheckType, FContactID, FCheckAmount, FTransfer, FARToAR, FZXID from t_RP_NewCheckInfo where FID in (" +
            std::to_string(transfer_id) + "," + std::to_string(offset_id) + ") order by FInterID");

  narrator.Step({"Undo both: the documents they made are gone", "反核销两笔：生成的单据已删除",
                 "反核銷兩筆：生成的單據已刪除"});
  for (int check_id : {offset_id, transfer_id}) {
    if (check_id > 0) UndoNumber(walk, check_id);
  }
  walk.Show(made_rows);
  walk.Show(kCustomerRows);

  narrator.out() << "\n";
  if (walk.failed()) {
    narrator.Say(
        {"Demo finished with errors (shown above).", "演示结束，出现错误（见上）。", "演示結束，出現錯誤（見上）。"});
    return 1;
  }
  narrator.Say({"Demo finished.", "演示结束。", "演示結束。"});
  return 0;
}

}  // namespace davuz::cli
