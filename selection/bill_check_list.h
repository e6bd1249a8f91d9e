// The bill check list (CheckInfos.GetBillCheckList): the documents of one side with what their
// entries leave free for verification, summed per document, and one row of totals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "foundation/vocabulary.h"
#include "selection/bill_check_sources.h"

namespace davuz::frame {
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::selection {

/// Reads the options of `prop` (a Dictionary) with their defaults; anything else than a
/// Dictionary fails with error 5. The two profile settings are left at their defaults.
BillCheckOptions ReadBillCheckOptions(const Variant& prop);

/// The statement that creates the temporary list #TmpBillCheckList, one column per line.
std::string CreateBillCheckListSql();

/// CheckInfos.CreateBillCheckList: creates #TmpBillCheckList on `cnn`. A connection that holds
/// the list already fails with the database's error.
void CreateBillCheckList(db::Connection& cnn);

/// The statements that follow the filling, in the order they run: the sum per document into
/// #SumTmpBillCheckList, the document totals, the receipt totals (when they apply), the two
/// results "FBill" and "FSum", and the two drops.
struct BillCheckSummary {
  std::string sum;
  std::string document_totals;
  std::string receipt_totals;  ///< empty when the list gets no receipt totals
  std::string bills;
  std::string totals;
};
BillCheckSummary BillCheckSummarySql(const BillCheckOptions& options);

/// CheckInfos.GetBillCheckList in the query frame with its handler: a Dictionary with "FBill"
/// (the documents with something free, sorted) and "FSum" (their totals). Every failure votes
/// abort, closes the working connection and raises again with source "Davuzevoro.SaveCheckinfo".
foundation::DictionaryPtr GetBillCheckList(frame::RequestFrame& frame, std::string_view sdsn, const Variant& prop);

}  // namespace davuz::selection
