// Receivable against payable (verification kind 2): the number lists of the explanation, the
// transfer row of each document, the entry sources pointing to it and the contract amounts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/connection.h"
#include "foundation/vocabulary.h"

namespace davuz::frame {
class CDataSource;
}  // namespace davuz::frame

namespace davuz::verification {

/// Source of the error raised when a transfer row cannot be read back.
inline constexpr const char* kSourceNewContact = "davuzEvoro.NewBillCheck.NewContact";
/// Source of the contract step's errors.
inline constexpr const char* kSourceContractCommit =
    "davuzEvoro.NewBillCheck.WriteContractCommitForYingShouChongYingFu";
/// Source of UpdateFieldContent's errors.
inline constexpr const char* kSourceUpdateFieldContent = "Davuzevoro.UpdateFieldContent";
/// Longest explanation of a transfer row, in characters.
inline constexpr size_t kTransferExplanationLength = 240;

/// The document numbers of a kind-2 save: receivable-side numbers and payable-side numbers.
struct NumberLists {
  std::string receivables;
  std::string payables;
};

/// The number lists of all rows of `vctBill`, by each row's FType: 1, 3, 5 add the number to
/// the receivables, 11, 13, 15 a comma; 2, 4 add it to the payables, 14, 16 a comma.
NumberLists BuildNumberLists(const Vector& vctBill);

/// "应收单冲应付单" in `language_id` followed by the lists, cut to its first 240 characters.
std::string TransferExplanation(const NumberLists& lists, std::string_view language_id);

/// The statement that copies the document's ledger row `row` into a transfer row (type 9).
std::string NewContactInsertText(const Dictionary& row, int32_t year, int32_t period, std::string_view date,
                                 std::string_view explanation);

/// Inserts the transfer row of `row` (its side: `arp`, or the opposite one when "FOpposite" is
/// not 0) on `connection` and returns its FID. The period is the one of the row's "FCheckdate"
/// (default today), never before the side's current period.
int32_t NewContact(frame::CDataSource& data_source, db::Connection& connection, const Dictionary& row, bool arp,
                   const NumberLists& lists, std::string_view language_id);

/// For kind 2 points the line's source to the row's transfer row (FBillID_SRC, FEntryID_SRC 0,
/// FType_SRC 9, FIsinit_SRC 0 and the line's amounts and quantity); other kinds: nothing.
void UpdateFieldContent(int32_t kind, const Dictionary& row, Dictionary& line);

/// The contract batch for operator `op` ("+" or "-") over the verification numbers `fids`;
/// with a limit on either side it reports the first contract entry over its amount.
std::string ContractCommitText(std::string_view op, std::string_view fids, int limit_ap, int limit_ar,
                               std::string_view language_id);

/// Adds (`op` "+") or subtracts ("-") the amounts of the kind-2 records among `fids` that
/// carry a transfer row to the executed amounts of their contract entries; where the options
/// forbid excess, a contract entry over its amount raises error 5 naming it.
bool WriteContractCommitForYingShouChongYingFu(db::Connection& connection, std::string_view op,
                                               std::string_view fids, std::string_view language_id);

}  // namespace davuz::verification
