// The sources of the bill check list: one INSERT ... SELECT per kind of document (opening
// balances, other receivables and payables, invoices, receipts and payments) into #TmpBillCheckList.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/vocabulary.h"
#include "services/rights.h"

namespace davuz::selection {

/// The options of one bill check list that decide which sources run and in which form.
struct BillCheckOptions {
  bool bArp = true;               ///< receivable side; false: payable side
  int16_t iCheckType = -1;        ///< verification type 0..6; -1 none given
  bool bTop = true;               ///< documents to be settled (true) or settling documents
  bool bDetail = false;           ///< asked for a per-entry list (answered per document)
  int16_t iBillType = -1;         ///< 1, 2, 5, -5, 6, -6
  int16_t iCheckManner = -1;      ///< 1 by document, 2 by item quantity, 3 by association
  bool bIncludeRelative = false;  ///< plain remaining amounts, without netting linked commitments
  bool bOrderbyNo = true;         ///< sort by customer number (true) or name
  bool contract_control = true;   ///< option FARContractControl / FAPContractControl
  bool by_order_no = false;       ///< option FARByOrderNo / FAPByOrderNo
};

/// The row-access restriction of the calling user on the ledger row b.
using BillCheckAccess = services::RowAccess;

/// The filter keys of the caller's dictionary, checked and turned into SQL text.
struct BillCheckFilter {
  std::string date_from;                ///< "yyyy-mm-dd", or "" when not given
  std::string date_to;                  ///< "yyyy-mm-dd", or "" when not given
  int64_t item_class_id = 0;            ///< "ItemClassID" (required)
  Currency amount_from;                 ///< "AmountFrom", 0 when absent
  Currency amount_to;                   ///< "AmountTo", 0 when absent
  bool audited_only = true;             ///< the audit option of the side the filter reads
  std::string customer_number_from;     ///< literal body, "" when not given
  std::string customer_number_to;       ///< literal body, "" when not given
  int64_t department_id = 0;            ///< "DepartmentID", 0 when absent
  int64_t employee_id = 0;              ///< "EmployeeID", 0 when absent
  std::string contact_no;               ///< "ContactNo" as a literal body
  std::string order_no;                 ///< "OrderNo" as a literal body
  int64_t currency_id = 1;              ///< "CurrencyID", 1 when absent
};

/// Reads the filter keys of `prop`. A key whose value is of the wrong kind (an amount that is no
/// number, a date that is no date) or a missing "ItemClassID" raises with `source`, naming the
/// key, before any statement is built. `audited_only` is left for the caller to set.
BillCheckFilter ReadBillCheckFilter(const Dictionary& prop, const std::string& source);

/// The key of the audit option that the filter reads: the receivable one when the dictionary's
/// own "bArp" holds true, the payable one otherwise (an absent "bArp" counts as false here).
const char* FilterAuditKey(const Dictionary& prop);

/// The conditions appended to each source (GetBillCheckFilter). `by_source_order`: the order
/// number is the entry's source order (opening balances); `invoice`: the entry columns of
/// invoices carry the contract and order numbers.
std::string GetBillCheckFilter(const BillCheckFilter& filter, bool by_source_order, bool invoice,
                               const BillCheckAccess& access);

/// The FContractNo and FOrderNo columns of a source (GetContractOrderFields); the text ends
/// with a comma.
std::string GetContractOrderFields(bool contract_control, bool by_order_no, int16_t iCheckType, int16_t iCheckManner,
                                   bool no_order, bool invoice);

/// The statements that fill #TmpBillCheckList for `options`, in the order they run.
std::vector<std::string> BillCheckSourceStatements(const BillCheckOptions& options, const BillCheckFilter& filter,
                                                   const BillCheckAccess& access);

}  // namespace davuz::selection
