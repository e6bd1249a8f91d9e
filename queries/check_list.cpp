// The statements of the verification list and its totals: the select lists, the shared from
// and where clauses (rights joins, verification, class, date and document conditions, the
// advance-voucher option, the caller's filter) and the calls that run them.
#include "queries/check_list.h"

#include "foundation/text.h"
#include "frame/data_source.h"
#include "frame/request_frame.h"
#include "ledger/codes.h"
#include "services/option_values.h"
#include "services/rights.h"
#include "services/statement_guard.h"
#include "services/subsystem_tests.h"
#include "services/system_profile.h"

namespace davuz::queries {
namespace {

// Builds the SQL of the verification list and of its totals, and runs it. GetList and GetListSum
// let ContextOf fetch the rights joins and system options, then put their own select list before
// the clauses from GetCheckListFilter, so both select by the same conditions. The aliases set in
// those clauses (k, ac, c, d, u, de, e) are used by the select lists, the rights joins and the
// default order, so they must change together. Without a prop its conditions drop out, while the
// rights joins and the fixed conditions still apply.
std::string Quoted(std::string_view key, std::string_view language_id) {
  return "'" + services::Label(key, language_id) + "'";
}

//   and k.FID in(select kk.FID from t_rp_newCheckInfo kk,t_rp_contact cc where ... 1=1 <conditions> )
std::string DocumentConditions(const Dictionary& prop) {
  const char* source = kSourceGetList;
  std::string conditions;
  struct IdCondition {
    const char* key;
    const char* fragment;
  };
  for (const IdCondition& id :
       {IdCondition{"FItemClassID", " and cc.FItemClassID="}, IdCondition{"FCustomer", " and cc.FCustomer="},
        IdCondition{"FDepartment", " and cc.FDepartment="}, IdCondition{"FEmployee", " and cc.FEmployee="}}) {
    // An absent, zero or negative id adds no condition; FCustomer = 7 adds " and cc.FCustomer=7".
    if (const int64_t value = services::IdValue(prop, id.key, 0, source); value > 0)
      conditions += id.fragment + std::to_string(value);
  }
  // A number of blanks only counts as not given. Each end of the range works alone, leaving the
  // other open.
  const std::string number_from(foundation::TrimBlanks(services::TextValue(prop.GetValue("BillNumberFrom", ""))));
  const std::string number_to(foundation::TrimBlanks(services::TextValue(prop.GetValue("BillNumberTo", ""))));
  if (!number_from.empty()) conditions += " and cc.FNumber>='" + foundation::LiteralBody(number_from) + "'";
  if (!number_to.empty()) conditions += " and cc.FNumber<='" + foundation::LiteralBody(number_to) + "'";
  for (const auto& [key, fragment] :
       {std::pair{"BillDateFrom", " and cc.FDate>='"}, std::pair{"BillDateTo", " and cc.FDate<='"}}) {
    if (!prop.Lookup(key)) continue;
    const DateTime date = services::DateValue(prop.Value(key), key, source);
    // A default-constructed date means no limit at this end.
    if (date == DateTime()) continue;
    conditions += fragment + date.ToDateString() + "'";
  }
  // Without conditions the subselect is left out altogether instead of running just to check that
  // a contact row exists.
  if (conditions.empty()) return "";
  // The match is on k.FID, so when one document of a verification fits, all rows with that FID
  // pass this condition, including those whose own document does not fit. The 1=1 lets each
  // fragment begin with "and".
  return " and k.FID in(select kk.FID from t_rp_newCheckInfo kk,t_rp_contact cc where kk.FContactID=cc.FID and "
         " 1=1 " +
         conditions + " ) ";
}

}  // namespace

// FSortType ranks the rows inside one verification for the default order: FType 13 and 14 give 1,
// 11 and 12 give 2, 3 and 4 give 4, 1 and 2 give 5, and the rest 8. An FType of 12 thus comes
// before an FType of 3.
std::string CheckListSelect() {
  return "  select k.*,"
         "ac.FName as FCustomerName,c.FName as FCurrencyName,k.FID as FCheckInterID,"
         " u.FName FCheckerName,d.FType,d.FNumber,"
         " (case when d.FType>=1 and d.FType<=2 then 5 when d.FType>=3 and d.FType<=4 then 4 "
         " when d.FType>=11 and d.FType<=12 then 2 when d.FType>=13 and d.FType<=14 then 1"
         " else 8 end)FSortType, "
         " d.FDate,"
         " d.FPre,  "
         " d.FAmountFor FBillAmountfor,"
         " d.FRemainAmountFor FBillRemainAmountfor,"
         " ac.FNumber as   FCustomerNumber, "
         " de.FNumber as  FDepartmentNumber, "
         " de.FName as  FDepartmentName, "
         " e.FNumber as   FEmployeeNumber, "
         " e.FName as   FEmployeeName, "
         " d.Fexplanation as fnote,  "
         " d.FBillID,d.FRPBillID,d.FInvoiceID,d.FR5Import ";
}

// With no group by the result is exactly one row; when nothing matches, both sums are NULL.
std::string CheckListSumSelect() {
  return " select sum(k.FCheckAmount) FCheckAmount,sum(k.FCheckAmountFor) FCheckAmountFor ";
}

std::string GetCheckListFilter(bool arp, const foundation::DictionaryPtr& prop, const std::string& strFilter,
                               const CheckListContext& context) {
  const char* source = kSourceGetList;
  // Department and employee are outer joins, so rows without them stay in the list. The other
  // joins are inner: a row lacking its customer, currency, ledger row or checker drops out.
  std::string sql =
      "  From  t_RP_NewCheckInfo k "
      "  join t_item  ac on  k.FCustomer=ac.FItemID   "
      "  join t_Currency c on  k.FCurrencyID=c.FCurrencyID    "
      "  join t_RP_Contact d on  k.FContactID=d.FID "
      "  join t_User u on  k.FChecker=u.FUserID "
      "  left outer join t_item de on  k.FDepartment=de.FItemID "
      "  left outer join t_item e on  k.FEmployee=e.FItemID ";
  // The rights joins refer to d, so they must follow its join, and they must come before the where
  // clause.
  sql += context.rights_joins;
  sql += std::string("  where k.FRP=") + (arp ? "1" : "0");
  sql += "  and k.FIsBad=0 ";

  if (prop) {
    const Dictionary& options = *prop;
    if (const int64_t id = services::IdValue(options, "CheckSerialNo", 0, source); id > 0)
      sql += " and k.FID=" + std::to_string(id);
    // Unlike the other ids, a negative checker id is applied too; only 0 or an absent key means
    // any checker.
    if (const int64_t id = services::IdValue(options, "CheckerID", 0, source); id != 0) {
      sql += " and k.FChecker=" + std::to_string(id);
    }
    // Types 0, 1 and 4 recognise automatic verifications by their explanation text, so the label
    // in the context's language must equal what FExplanation holds. A NULL explanation satisfies
    // neither the = nor the <> test.
    const std::string automatic = Quoted(ledger::ExplanationAutomatic, context.language_id);
    // An absent CheckType reads as 8, which has no case and so adds no condition.
    switch (services::IdValue(options, "CheckType", 8, source)) {
      case 0:
        sql += " and k.FExplanation<>" + automatic + "  and k.FTransfer=0  and k.FARToAR=0  and k.FPreToPre<>1 ";
        break;
      case 1:
        sql += " and k.FExplanation<>" + automatic + "  and k.FTransfer=1  and k.FTransferID=0  and k.FARToAR=0 ";
        break;
      case 2:
        sql += " and k.FTransfer=1  and k.FTransferID>0  and k.FARToAR=0 ";
        break;
      case 3:
        sql += " and k.FARToAR=1 ";
        break;
      case 4:
        sql += " and k.FExplanation=" + automatic + " ";
        break;
      case 5:
        // With extended_sub set, type 5 does not narrow the list at all.
        if (!context.extended_sub) sql += " and k.FPreToPre=1 ";
        break;
      case 6:
        sql += " and k.FTransfer=2 ";
        break;
      case 7:
        sql += " and k.FTransfer=3 ";
        break;
      default:
        break;
    }
    // DateFrom alone switches the range on, and DateTo is then read as well; a DateTo without
    // DateFrom has no effect. The added times make both days count in full, so the same date twice
    // covers that one day.
    if (options.Lookup("DateFrom")) {
      sql += " and  k.FCheckDate Between '" + services::DateText(options.Value("DateFrom"), "DateFrom", source) +
             " 00:00:00' And '" + services::DateText(options.Value("DateTo"), "DateTo", source) + " 23:59:59'";
    }
    if (const int64_t id = services::IdValue(options, "CurrencyID", 0, source); id > 0) {
      sql += " and k.FCurrencyID=" + std::to_string(id);
    }
    sql += DocumentConditions(options);
    // The condition 1=-1 is never true: the list keeps its columns but has no rows.
    if (services::IdValue(options, "FMakePreVoucher", 0, source) == 1 && !context.pre_need_voucher) sql += " and 1=-1 ";
  }
  if (!foundation::TrimBlanks(strFilter).empty()) sql += " and " + strFilter;
  return sql;
}

// FSortType exists only as an alias in CheckListSelect, so the default order needs that select
// list. Sorting by k.FID first keeps the rows of one verification together.
std::string CheckListOrder(const std::string& strSort) {
  if (!foundation::TrimBlanks(strSort).empty()) return " order by " + strSort;
  return " order by k.FID,FSortType,d.FDate,d.FNumber ";
}

namespace {

// Does the reading from the data source that the filter depends on, which leaves
// GetCheckListFilter to assemble text from its arguments alone.
CheckListContext ContextOf(frame::RequestFrame& frame, bool arp, const foundation::DictionaryPtr& prop) {
  frame::CDataSource& data_source = *frame.DataSource();
  CheckListContext context;
  context.language_id = frame.LanguageID();
  // Partners, departments and employees the user may see, as joins on the ledger row d.
  context.rights_joins =
      services::GetItemRightFilter(data_source, ledger::ItemClassPartnersOfSubsystem, "d", false, 0, true) +
      services::GetItemRightFilter(data_source, ledger::ItemClassDepartment, "d", false, 0, true) +
      services::GetItemRightFilter(data_source, ledger::ItemClassEmployee, "d", false, 0, true);
  if (prop) {
    // Key and default must stay the same as in GetCheckListFilter, which uses extended_sub only
    // for type 5; for other types the lookup is spared.
    if (services::IdValue(*prop, "CheckType", 8, kSourceGetList) == 5)
      context.extended_sub = services::IsExtendedArApSub(data_source);
    // The profile is read only when the filter will use it; otherwise pre_need_voucher keeps its
    // initial value, which nothing then looks at.
    if (services::IdValue(*prop, "FMakePreVoucher", 0, kSourceGetList) == 1) {
      const std::string value =
          services::GetSystemProfile(data_source, arp ? "FARPreNeedVoucher" : "FAPPreNeedVoucher", "ARP", "1");
      context.pre_need_voucher = Variant(value).ToBool();
    }
  }
  return context;
}

}  // namespace

foundation::RecordsetPtr GetList(frame::RequestFrame& frame, std::string_view sdsn, bool arp,
                                 const foundation::DictionaryPtr& prop, const std::string& strFilter,
                                 const std::string& strSort) {
  return frame.Query(sdsn, [&]() -> foundation::RecordsetPtr {
    frame::CDataSource& data_source = *frame.DataSource();
    // No result is taken from this call, so only an exception can stop the list, and it does so
    // before any options are read or SQL is built.
    services::CheckFunctionRight(data_source, ledger::RightObjectOfSide(arp), ledger::RightObjectKind,
                                 ledger::RightViewLog, "CheckInfos.GetList");
    const CheckListContext context = ContextOf(frame, arp, prop);
    const std::string sql =
        CheckListSelect() + GetCheckListFilter(arp, prop, strFilter, context) + CheckListOrder(strSort);
    // Checked on the finished text, so the caller's filter and sort order are included.
    services::RequireStatements(sql, 1, kSourceGetList);
    return data_source.UnCommittedConnection()->Execute(sql);
  });
}

foundation::RecordsetPtr GetListSum(frame::RequestFrame& frame, std::string_view sdsn, bool arp,
                                    const foundation::DictionaryPtr& prop, const std::string& strFilter) {
  return frame.Query(sdsn, [&]() -> foundation::RecordsetPtr {
    const CheckListContext context = ContextOf(frame, arp, prop);
    // No order clause is added: the result is a single row, and FSortType is not defined in this
    // select list.
    const std::string sql = CheckListSumSelect() + GetCheckListFilter(arp, prop, strFilter, context);
    services::RequireStatements(sql, 1, kSourceGetList);
    return frame.DataSource()->Connection()->Execute(sql);
  });
}

}  // namespace davuz::queries
