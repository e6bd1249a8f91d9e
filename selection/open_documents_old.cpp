// The statement of the older open-document list, built fragment by fragment (select list,
// joins with the rights conditions, documents by list and manner), and the call that runs it.
#include "selection/open_documents_old.h"

#include <string>

#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/request_frame.h"
#include "ledger/codes.h"
#include "selection/open_documents.h"
#include "services/rights.h"
#include "services/statement_guard.h"
#include "services/system_profile.h"

namespace davuz::selection {
namespace {

constexpr const char* kSource = "davuzEvoro.NewBillCheck.getlist_old";

bool ByAssociation(const OldListOptions& o) { return o.iCheckType == 0 && o.iCheckManner == 3; }

// Receipts' settlement amounts: for advance offsets and receipt against payment, and for the
// settling list of every type but receivable against payable.
bool WithSettlement(const OldListOptions& o) {
  return o.iCheckType == 5 || o.iCheckType == 6 || (o.iCheckType != 2 && !o.bSR);
}

std::string ByDocumentStates(const char* and_text, const OldListOptions& o) {
  return selection::ByDocumentStates(and_text, o.bIncludeIcItem, o.bIncludeArBill);
}

// The documents to be settled: by item quantity the invoices, else by verification type.
void AppendSettledDocuments(std::string& sql, const OldListOptions& o) {
  if (o.iCheckManner == 2) {
    sql += o.arp ? " and b.FType in(3,13) " : " and b.FType in(4,14) ";
  } else if (o.iCheckType == 5) {
    sql += o.arp ? " and b.FType in(5,15) and b.FPre=1 " : " and b.FType in(6,16) and b.FPre=1 ";
  } else if (o.iCheckType == 6) {
    sql += o.arp ? " and b.FType in(5,15) and b.FPre=0 " : " and b.FType in(6,16) and b.FPre=0 ";
  } else {
    sql += o.arp ? " and b.FType in(1,3,11,13) " : " and b.FType in(2,4,12,14) ";
  }
  if (o.iCheckManner == 1) {
    sql += ByDocumentStates(" and ", o);
    if (!o.bIncludeArBill) sql += " and b.FID not in(select FID from t_rp_ARBillOfSH) ";
  } else if (o.iCheckManner == 2) {
    sql += " and b.FCheckType in(0,2) ";
  } else if (o.iCheckManner == 3 && o.iCheckType != 0) {
    sql += " and FCheckType=-1 ";
  }
}

// The settling documents: for the types that settle against the other side (2, 5, 6) the
// other side's documents.
void AppendSettlingDocuments(std::string& sql, const OldListOptions& o) {
  const bool r = o.arp;
  switch (o.iCheckType) {
    case 0:
      sql += r ? " and b.FType in(5,15) and b.FPre<=0 " : " and b.FType in(6,16) and b.FPre<=0 ";
      break;
    case 1:
      sql += r ? " and b.FType in(5,15) and ( b.FPre in(1,-1)) " : " and b.FType in(6,16) and ( b.FPre in(1,-1)) ";
      break;
    case 2:
      if (o.iCheckManner != 2) {
        sql += r ? " and b.FType in(2,12,4,14) " : " and b.FType in(1,11,3,13) ";
      } else {
        sql += r ? " and b.FType in(4,14) " : " and b.FType in(3,13) ";
      }
      break;
    case 4:
      sql += r ? " and b.FType in(5,15) and b.FPre=1 " : " and b.FType in(6,16) and b.FPre=1 ";
      break;
    case 5:
      sql += r ? " and b.FType in(6,16) and b.FPre=1 " : " and b.FType in(5,15) and b.FPre=1 ";
      break;
    case 6:
      sql += r ? " and b.FType in(6,16) and b.FPre=0 " : " and b.FType in(5,15) and b.FPre=0 ";
      break;
    default:
      break;
  }
  if (o.iCheckManner == 1) {
    sql += ByDocumentStates(" and  ", o);
  } else if (o.iCheckManner == 2) {
    sql += o.iCheckType == 2 ? " and  b.FCheckType in(0,2) " : " and  b.FCheckType in(0,1,2) ";
  } else if (o.iCheckManner == 3) {
    sql += " and b.FCheckType=3 ";
  }
}

}  // namespace

void ReadOldListProps(const Variant& props, OldListOptions& options) {
  options.bIncludeArBill = false;
  options.bIncludeIcItem = false;
  if (props.IsEmpty() || props.IsNull()) return;
  const auto dictionary = props.As<Dictionary>();
  if (!dictionary) throw ComError(foundation::err::kInvalidCall, kSource, "props is not a Dictionary");
  options.bIncludeArBill = dictionary->GetValue("bIncludeArBill", Variant(false)).ToBool();
  options.bIncludeIcItem = dictionary->GetValue("bIncludeIcItem", Variant(false)).ToBool();
}

//  select <ledger row> [, settlement] [, receipt bill] , contract, customer, note [, amount]
//    from t_rp_contact b join t_currency c join t_item i [join <association rows> h]
//    <rights conditions> [left join t_rp_newreceivebill r] where 1=1 <documents of the list>
//    and something remains <audit> <not hidden> [and strFilter] order by i.FNumber,b.FDate
std::string BuildOldListSql(const OldListOptions& o, const std::string& rights_conditions, bool audited_only) {
  std::string sql = " select b.FID,b.FCurrencyID,b.FExchangeRate,";
  sql += " b.FAmount,b.FAmountFor,b.FBillID,";
  sql += " b.FRemainAmount,b.FRemainAmountFor,";
  sql += " b.FDate,b.FNumber,c.FOperator,";
  sql += " b.FCustomer,b.FDepartment,b.FEmployee, b.FType ,";
  sql += " b.FItemClassID,b.FRPBillID,b.FPre,b.FIsInit, b.FBegID,";
  sql += " c.FName FCurrencyName,b.FCheckType,b.FInvoiceID,";
  sql += " b.FR5Import,b.FStatus, ";
  if (WithSettlement(o)) {
    sql += " r.fsettleamount,r.fsettleamountfor,";
    sql += " r.fsettlediscount,r.fsettlediscountfor,";
  }
  if (ByAssociation(o) && o.bSR) sql += "h.FBillID,";
  sql += " isnull(b.fcontractno,'') FContractNo, ";
  sql += " isnull(i.FName,'') FCustomerName, ";
  sql += " b.FExplanation fnote ";
  if (ByAssociation(o)) sql += o.bSR ? ",h.FSettleAmountFor+isnull(h.FDiscountFor,0) FBenCHX " : ",h.FBenCHX ";

  sql += " from t_rp_contact b ";
  sql += " join t_currency c on b.FCurrencyID=c.FCurrencyID ";
  sql += " join t_item i on b.FCustomer=i.FItemID ";
  if (ByAssociation(o)) {
    if (o.bSR) {
      // Receipts not yet in any verification: the receipt's own bill id, reached through its
      // ledger row ht3, is what the inner query compares (both tables have an FBillID).
      sql +=
          "join (select ht1.fid,ht1.FBillID,ht1.FSettleAmountFor,ht1.FDiscountFor from t_rp_ARBillOfSH ht1 ";
      sql += " where ht1.FBillID  not in (select ht3.FBillID from t_RP_NewCheckInfo ht2 join t_rp_contact ht3 on ";
      sql += " ht2.FContactID=ht3.fid  where ht3.FBillID=ht1.FBillID)) h on b.fid=h.fid ";
    } else {
      sql +=
          " join (select FbillId,sum(FSettleAmountFor+isnull(FDiscountFor,0)) FBenCHX from t_rp_ARBillOfSH group by "
          "Fbillid) h on b.fBillid=h.fbillid ";
    }
  }
  // The rights conditions extend the condition of the last inner join.
  sql += rights_conditions;
  if (WithSettlement(o)) sql += " left outer join t_rp_newreceivebill r on b.FBillID=r.FBillID ";
  sql += " where 1=1 ";
  if (o.bSR) {
    AppendSettledDocuments(sql, o);
  } else {
    AppendSettlingDocuments(sql, o);
  }
  sql += " and  b.FRemainAmountFor<>0 ";
  if (audited_only) sql += " and  (b.FStatus & 1)=1 ";
  sql += " and  (b.FStatus & 16)=0 ";
  if (!foundation::TrimBlanks(o.strFilter).empty()) sql += " and " + o.strFilter;
  sql += " order by i.FNumber,b.FDate ";
  return sql;
}

foundation::RecordsetPtr GetListOld(frame::RequestFrame& frame, std::string_view sdsn, OldListOptions options,
                                    const Variant& props) {
  return frame.Query(sdsn, [&]() -> foundation::RecordsetPtr {
    frame::CDataSource& data_source = *frame.DataSource();
    ReadOldListProps(props, options);
    // Partners, departments and employees the user may see, as conditions on the ledger row b.
    const std::string rights =
        services::GetItemRightFilter(data_source, ledger::ItemClassPartnersOfSubsystem, "b", false, 0, false) +
        services::GetItemRightFilter(data_source, ledger::ItemClassDepartment, "b", false, 0, false) +
        services::GetItemRightFilter(data_source, ledger::ItemClassEmployee, "b", false, 0, false);
    const bool audited_only =
        services::GetSystemProfile(data_source, options.arp ? "FARCheckNeedAudit" : "FAPCheckNeedAudit", "ARP", "1") ==
        "1";
    const std::string sql = BuildOldListSql(options, rights, audited_only);
    // The caller's filter stays inside the list's one statement.
    services::RequireStatements(sql, 1, kSource);
    return data_source.Connection()->Execute(sql);
  });
}

}  // namespace davuz::selection
