// Verified totals per document entry and the short list of verification numbers, answered
// directly from t_rp_CheckEntry and t_RP_NewCheckInfo.
#include "queries/item_balance.h"

#include "db/connection.h"
#include "frame/data_source.h"

namespace davuz::queries {

//   select FEntryID, sum(...) ... from t_rp_CheckEntry where FType=<type> and FInvoiceID=<id>
//   group by FEntryID
std::string ItemBalListSql(int16_t iType, int32_t lngInvoiceID) {
  std::string sql = "select FEntryID,sum(FCheckAmount) FCheckAmount,";
  sql += " sum(FCheckAmountFor) FCheckAmountFor, ";
  sql += " sum(FCheckQuantity) FCheckQuantity ";
  sql += " from t_rp_CheckEntry ";
  sql += " where FType=";
  sql += std::to_string(iType);
  sql += " and FInvoiceID=";
  sql += std::to_string(lngInvoiceID);
  sql += " group by FEntryID ";
  return sql;
}

std::string CheckIdSql(bool arp) {
  return arp ? "select top 9 a.fid from (select distinct  fid from t_rp_newcheckinfo where "
               "FItemClassID=1 )a "
             : "select top 9 a.fid from (select distinct  fid from t_rp_newcheckinfo where "
               "FItemClassID=8 )a";
}

foundation::RecordsetPtr GetItemBalList(frame::CDataSource& data_source, int16_t iType, int32_t lngInvoiceID) {
  return data_source.Connection()->Execute(ItemBalListSql(iType, lngInvoiceID));
}

foundation::RecordsetPtr GetCheckID(frame::CDataSource& data_source, bool arp) {
  return data_source.Connection()->Execute(CheckIdSql(arp));
}

}  // namespace davuz::queries
