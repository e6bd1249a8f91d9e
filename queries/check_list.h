// The verification list and its totals (CheckInfos.getlist, CheckInfos.getlistSum): the saved
// verification records of one side with names and documents, filtered by one shared builder.
#pragma once

#include <string>
#include <string_view>

#include "foundation/vocabulary.h"

namespace davuz::frame {
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::queries {

/// Source of the list's refusals of bad options.
inline constexpr const char* kSourceGetList = "davuzEvoro.CheckInfos.getlist";

/// What the filter takes from outside `prop`.
struct CheckListContext {
  std::string language_id = "chs";
  std::string rights_joins;      ///< item-right joins on the ledger row d (customer, department, employee)
  bool extended_sub = false;     ///< the caller is the extended receivable/payable subsystem
  bool pre_need_voucher = true;  ///< advance verifications need vouchers (read only for "FMakePreVoucher" 1)
};

/// The select list of getlist and of getlistSum.
std::string CheckListSelect();
std::string CheckListSumSelect();

/// The text from " From" to the end of the where clause, shared by the list and its totals.
/// `prop` may be null: then only the side, the bad-debt exclusion, the rights and `strFilter`.
std::string GetCheckListFilter(bool arp, const foundation::DictionaryPtr& prop, const std::string& strFilter,
                               const CheckListContext& context);

/// The sort of getlist: `strSort` when not blank, else by verification, document kind, date, number.
std::string CheckListOrder(const std::string& strSort);

/// CheckInfos.getlist in the query frame: checks the right to view verifications of the side
/// and returns the records on a read-uncommitted connection. Errors reach the caller unchanged.
foundation::RecordsetPtr GetList(frame::RequestFrame& frame, std::string_view sdsn, bool arp,
                                 const foundation::DictionaryPtr& prop, const std::string& strFilter,
                                 const std::string& strSort);

/// CheckInfos.getlistSum in the query frame: one row with the sums FCheckAmount and
/// FCheckAmountFor over the same selection, on a read-committed connection, without right check.
foundation::RecordsetPtr GetListSum(frame::RequestFrame& frame, std::string_view sdsn, bool arp,
                                    const foundation::DictionaryPtr& prop, const std::string& strFilter);

}  // namespace davuz::queries
