// The list of documents open for verification (NewBillCheck.getlist): one row per ledger row of
// one side and kind that still has something to verify, with names, dates and settlement details.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/vocabulary.h"

namespace davuz::frame {
class CDataSource;
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::selection {

/// Name under which the association list (by association, verification type 0, "bTop" true)
/// returns the receipt bill of each association row (t_rp_ARBillOfSH.FBillID), next to the
/// document's own FBillID.
inline constexpr const char* kAssociationBillIdColumn = "FReceiveBillID";

/// The keys of the caller's `props` dictionary, with their defaults.
struct OpenDocumentOptions {
  bool bArp = true;             ///< receivable side (customers); false: payable side
  int16_t iCheckType = -1;      ///< verification type 0..6; -1 none given
  bool bIncludeArBill = false;  ///< by document: also verification state 3, keep referred invoices
  bool bIncludeIcItem = false;  ///< by document: also verification state 2
  bool bTop = true;             ///< by association: documents (true) or receipts (false)
  int16_t iBillType = -1;       ///< 1, 2, 5, -5, 6, -6
  int16_t iCheckmanner = -1;    ///< 0 by document, 1 by item quantity, 2 by association
  std::string sFilter;          ///< further condition of the caller, appended unchanged
  std::string sOrderNo;         ///< only rows of this order number when not empty
};

/// Reads `props` (a Dictionary) through GetValue with the defaults above; anything else than a
/// Dictionary fails with error 5.
OpenDocumentOptions ReadOpenDocumentOptions(const Variant& props);

/// " and b.FCheckType in(0,1[,2][,3]) " of the by-document manner: also verification state 2
/// with `include_ic_item`, 3 with `include_ar_bill`; `and_text` carries its blanks.
std::string ByDocumentStates(std::string_view and_text, bool include_ic_item, bool include_ar_bill);

/// True for the six document kinds the list knows: 1, 2, 5, -5, 6, -6.
bool IsListedBillType(int16_t iBillType);
/// Fails with error 5 (source "davuzEvoro.NewBillCheck.getlist") naming a kind the list does
/// not know, rather than letting the database reject a statement without the kind's columns.
void RequireListedBillType(int16_t iBillType);

/// What the statement takes from outside the options: the caller's language for the kind
/// names, the item-rights joins for alias b, and whether only audited documents are offered.
struct OpenDocumentContext {
  std::string language_id = "chs";
  std::string rights_joins;
  bool audited_only = true;
};

/// The whole statement of the list, wrapped and sorted. A kind outside IsListedBillType fails
/// with error 5 naming it (before any statement runs).
std::string BuildOpenDocumentSql(const OpenDocumentOptions& options, const OpenDocumentContext& context);

/// NewBillCheck.getlist in the query frame of `frame`'s object: the open documents of `props`,
/// as a client-side recordset that holds its connection. Errors reach the caller unchanged.
foundation::RecordsetPtr GetList(frame::RequestFrame& frame, std::string_view sdsn, const Variant& props);

}  // namespace davuz::selection
