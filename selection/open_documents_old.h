// The open-document list for older clients (NewBillCheck.getlist_old): the criteria as separate
// arguments, fewer columns, and the documents chosen by verification type and by list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/vocabulary.h"

namespace davuz::frame {
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::selection {

/// The arguments of the older list.
struct OldListOptions {
  std::string strFilter;        ///< the caller's condition, appended unchanged when not blank
  bool bSR = true;              ///< documents to be settled (true) or settling documents
  int16_t iCheckType = 0;       ///< verification type 0..6
  bool arp = true;              ///< receivable side; false: payable side
  int16_t iCheckManner = 1;     ///< 1 by document, 2 by item quantity, 3 by association
  bool bIncludeArBill = false;  ///< by document: also state 3, keep invoices receipt lines refer to
  bool bIncludeIcItem = false;  ///< by document: also state 2
};

/// Reads "bIncludeArBill" and "bIncludeIcItem" of `props` (both false when `props` is missing);
/// a value that is neither missing nor a Dictionary fails with error 5.
void ReadOldListProps(const Variant& props, OldListOptions& options);

/// The statement of the list. `rights_conditions` are the item-rights conditions on b (in
/// condition form); `audited_only` the audit option of the side.
std::string BuildOldListSql(const OldListOptions& options, const std::string& rights_conditions, bool audited_only);

/// NewBillCheck.getlist_old in the query frame: a client-side recordset. Errors reach the
/// caller unchanged.
foundation::RecordsetPtr GetListOld(frame::RequestFrame& frame, std::string_view sdsn, OldListOptions options,
                                    const Variant& props);

}  // namespace davuz::selection
