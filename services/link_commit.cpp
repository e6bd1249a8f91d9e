// The link commit: the metadata of the class pair gives the source table, the field pairs and
// the keys; one UPDATE ... FROM moves the source fields, one SELECT TOP 1 checks the limit.
#include "services/link_commit.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "db/connection.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/localization.h"

namespace davuz::services {
namespace {

// Writes amounts of destination entries back into the source entries they refer to, with the table
// and column names read from the database instead of fixed in code. ExecLinkCommit runs the query
// that GetLinkCommitSQL builds, where LangColumn picks the caption and name columns of the
// language. It makes its UPDATE from the rows returned and only then compares the updated values
// with their limit. The statements share one connection, and the metadata recordset is rewound for
// each pass and handed to the caller.
constexpr const char* kCrLf = "\r\n";

// The same four ids stand in the CASE of GetLinkCommitSQL, and ExecLinkCommit splits them into
// receivable and payable; a change to the set has to reach all three places.
bool IsContractSource(int32_t source) {
  return source == 1000019 || source == 1000020 || source == 1000550 || source == 1000551;
}

std::string Field(const Recordset& rs, std::string_view name) { return rs.Value(name).ToString(); }

}  // namespace

std::string LangColumn(std::string_view name, std::string_view language_id, bool chs_suffix, bool alias) {
  try {
    std::string language(language_id);
    // Upper case lets "cht" and "CHT" pick the same suffix; the lambda takes unsigned char because
    // toupper is undefined for negative char values.
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    std::string column(name);
    if (language == "CHT") {
      column += "_CHT";
    } else if (language == "EN") {
      column += "_EN";
    } else if (chs_suffix) {
      column += "_CHS";
    }
    // "fcaption" with "en" gives "fcaption_EN as fcaption", so the recordset is read by one column
    // name whatever the language.
    if (alias) column += " as " + std::string(name);
    return column;
  } catch (...) {
    // An exception yields the bare name, without suffix or alias.
    return std::string(name);
  }
}

// Each t1 row names a source field to write (fcommitkey, resolved by t4) and a check key that
// leads through t2 to the destination field (t3) and the limit field (t8). The joins are all
// inner, so a pair that lacks any of these rows drops out and is neither written nor checked.
std::string GetLinkCommitSQL(std::string_view language_id, int32_t source, int32_t destination) {
  const std::string src = std::to_string(source);
  const std::string dst = std::to_string(destination);
  std::string sql;
  sql += "select FSourClassTypeid=" + src + ",FDestclassTypeid=" + dst + "," + kCrLf;
  sql += std::string("t3.ftablename as FDestTableName,t3.ffieldname FDestFieldName,t8.FScale as FSourScale,") +
         "t4.ftablename FSourTableName,t4.ffieldname FSourFieldName, t3." + kCrLf;
  // t5 is the source class type and t7 the destination one, so FDstIDKey and FDstEntryIDKey hold
  // key columns of the source table in spite of their names, while FDstIndexKey belongs to the
  // destination.
  sql += LangColumn("fcaption", language_id, true, true) + "," +
         "t5.FPrimaryKey as FDstIDKey,t7.FIndexKey as FDstIndexKey,t5.FEprimaryKey as FDstEntryIDKey,t6.FSRCIDKey," +
         kCrLf;
  // Names the destination table's column that refers to the source entry; for contract sources it
  // is fixed and the link row's own key is passed over.
  sql += std::string("case when t1.FSRCClsTypid in (1000019,1000020,1000550,1000551) then 'FContractEntryID' else "
                     "t6.FSRCEntryIDKey end FSRCEntryIDKey,") + kCrLf;
  sql += std::string("t7.FPrimarykey as FBillHeadIDKey,t7.FEPrimaryKey as FBillEntryIDKey,t2.FISCheck,") + kCrLf;
  sql += "t2.FISCheck,t8.FFieldName FLimitFieldName,t5." + LangColumn("FName", language_id, true, true) +
         ",t6.FSRCClassIDKey," + kCrLf;
  sql += std::string("t3.fpage FDstPage,t3.FEditlen as FDstKeyEditlen,t3.FPrec as FDstKeyPrec,") +
         "t3.FValueType as FDstKeyValueType,t3.FScale FDstScale" + kCrLf;
  sql += std::string("from ICClasslinkcommit t1") + kCrLf;
  sql += std::string("Inner join ICCLASSLINKENTRY t2 on t1.fsrcclstypid=t2.fSourclasstypeid and ") +
         "t1.FDstClstypid=t2.fDestClasstypeid and t1.fcheckKey=t2.FSourFKey and t2.FISCheck<>-1" + kCrLf;
  sql += std::string("Inner join ICClassTableInfo t3 on t2.FDestClassTypeid=t3.FClasstypeid and t2.FDestFkey=FKey") +
         kCrLf;
  sql += std::string("Inner join ICClasstableinfo t4 on t1.fsrcclstypid=t4.fclasstypeid and t1.fcommitkey=t4.FKey") +
         kCrLf;
  sql += std::string("Inner join ICClasstableinfo t8 on t2.fsourClasstypeid=t8.fclasstypeid and ") +
         "t2.FSourFkey=t8.FKey" + kCrLf;
  sql += std::string("inner join ICClassType t5 on t1.fsrcclstypid=t5.fid") + kCrLf;
  sql += std::string("inner join ICClassLink t6 on t1.fsrcclstypid=t6.fSourclasstypeid and ") +
         "t1.FDstClstypid=t6.fDestClasstypeid" + kCrLf;
  sql += std::string("inner join ICClassType t7 on t1.FDstClstypid=t7.fid") + kCrLf;
  sql += "Where t1.fsrcclstypid = " + src + " And t1.fdstclstypid = " + dst + kCrLf;
  return sql;
}

//   Update S set F1= S.F1 op t2.D1, F2= ...
//    From S
//    inner join  (select K,sum(D1) as D1,... from D where E in (<entries>) Group by K) t2
//      on t2.K = S.<source entry key>
foundation::RecordsetPtr ExecLinkCommit(frame::CDataSource& data_source, const Dictionary& link) {
  const std::string language = link.Value("FLanguageID").ToString();
  const int32_t source = link.Value("FSourClassTypeid").ToLong();
  const int32_t destination = link.Value("FDestclassTypeid").ToLong();
  const std::string inter_id = link.Value("FInterID").ToString();
  const std::string entries = link.Value("FBillEntryID").ToString();
  const std::string op = link.Value("FOperate").ToString();
  db::ConnectionPtr connection = data_source.UnCommittedConnection();

  bool check_limit = true;
  if (IsContractSource(source)) {
    const bool receivable = source == 1000019 || source == 1000550;
    // Only a stored "1" lifts the limit; a missing row or another value leaves the check on.
    foundation::RecordsetPtr profile =
        connection->Execute(std::string("select fvalue from t_rp_systemprofile where fkey='") +
                            (receivable ? "FARContractAmountExcess" : "FAPContractAmountExcess") + "'");
    if (profile->IsOpen() && !profile->IsEOF() && profile->Value(0).ToString() == "1") check_limit = false;
  }

  foundation::RecordsetPtr metadata = connection->Execute(GetLinkCommitSQL(language, source, destination));
  // Without field pairs there is nothing to write: the caller gets the empty or closed recordset
  // and no error.
  if (!metadata->IsOpen() || metadata->IsEOF()) return metadata;
  metadata->MoveFirst();
  // Tables and keys are taken from the first row alone, so the pairs of one link must agree on
  // them.
  const std::string dest_table = Field(*metadata, "FDestTableName");
  const std::string source_table = Field(*metadata, "FSourTableName");
  const std::string source_entry_key = Field(*metadata, "FSRCEntryIDKey");
  const std::string dest_entry_key = Field(*metadata, "FDstEntryIDKey");
  const std::string bill_entry_key = Field(*metadata, "FBillEntryIDKey");

  std::string update = "Update " + source_table + " set ";
  std::string sums;
  bool first = true;
  for (metadata->MoveFirst(); !metadata->IsEOF(); metadata->MoveNext()) {
    const std::string source_field = Field(*metadata, "FSourFieldName");
    const std::string dest_field = Field(*metadata, "FDestFieldName");
    if (!first) update += ",";
    first = false;
    update += source_field + "= " + source_table + "." + source_field + op + "t2." + dest_field + kCrLf;
    // The leading comma is needed because the sums follow the grouping key in the subselect.
    sums += ",sum(" + dest_field + ") as " + dest_field;
  }
  update += " From " + source_table + kCrLf;
  // Summing per source entry matters, as UPDATE ... FROM does not add up several matches for one
  // row: entries of 10 and 5 on the same source entry must arrive as a single 15.
  update += " inner join  (select " + source_entry_key + sums + " from " + dest_table + " where " + bill_entry_key +
            " in (" + entries + ")" + " Group by " + source_entry_key + ") t2 on " + "t2." + source_entry_key +
            " = " + source_table + "." + dest_entry_key + kCrLf;
  connection->Execute(update);

  if (check_limit) {
    for (metadata->MoveFirst(); !metadata->IsEOF(); metadata->MoveNext()) {
      // Pairs with another FISCheck value were written above but have no limit; the first pair
      // marked 1 is the one tested, and the loop ends with it.
      if (metadata->Value("FISCheck").ToLong() != 1) continue;
      const std::string source_field = Field(*metadata, "FSourFieldName");
      // This runs after the UPDATE, so it compares the new totals. ABS makes negative amounts
      // count by size: -120 against a limit of -100 is over.
      const std::string check =
          " select top 1 Dest." + Field(*metadata, "FDstIndexKey") + ",Src." + source_field + ",Src." +
          Field(*metadata, "FLimitFieldName") + "  From " + source_table + " Src " + kCrLf + " inner join " +
          dest_table + " Dest on  Dest." + source_entry_key + " = Src." + dest_entry_key + kCrLf +
          " Where Dest." + Field(*metadata, "FBillHeadIDKey") + " = " + inter_id + kCrLf + " and ABS(Src." +
          source_field + ")>ABS(Src." + Field(*metadata, "FLimitFieldName") + ")" + kCrLf + " and Dest." +
          bill_entry_key + " in (" + entries + ")";
      foundation::RecordsetPtr over = connection->Execute(check);
      if (over->IsOpen() && !over->IsEOF()) {
        // The UPDATE has already run here and this function does not undo it; that is left to the
        // caller's transaction.
        throw ComError(
            foundation::err::kInvalidCall, frame::kSourceExecLinkCommit,
            frame::FormatLangString("第%1行字段[%2]的数值超过%3最大可钩稽数值！", language,
                                    {over->Value(0), metadata->Value("fcaption"), metadata->Value("FName")}));
      }
      break;
    }
  }
  // The loops above leave the cursor elsewhere, so it is set back for the caller.
  metadata->MoveFirst();
  return metadata;
}

}  // namespace davuz::services
