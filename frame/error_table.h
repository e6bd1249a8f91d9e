// The component's error numbers with their meanings, the source texts the frames raise with,
// and the three forms of raising: localized, fixed English text, and pass-through.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"

namespace davuz::frame {

// Source texts of the frames and of the errors they raise.
/// InitDataSource's parse failure.
inline constexpr const char* kSourceParseString = "ParseString";
/// NewBillCheck.SaveCheckinfo, clsCheckInfo.SaveCheckinfo and CheckInfos.GetBillCheckList.
inline constexpr const char* kSourceSaveCheckinfo = "Davuzevoro.SaveCheckinfo";
/// clsCheckInfo.SaveCheckEntry.
inline constexpr const char* kSourceSaveCheckEntry = "DavUzevoro:SaveCheckinfo";
/// NewBillCheck.SaveCheckByNumber and the checks of the manual save.
inline constexpr const char* kSourceNewBillCheckSave = "davuzEvoro.NewBillCheck.SaveCheckinfo";
/// NewBillCheck.AutoCheck.
inline constexpr const char* kSourceAutoCheck = "davuzEvoro.NewBillCheck.AutoCheck";
/// The link write-back to source documents.
inline constexpr const char* kSourceExecLinkCommit = "Globals.ExecLinkCommit";
/// The command builder's checks.
inline constexpr const char* kSourceCheckFields = "DAZUD.CommandBuilder.CheckFields";
inline constexpr const char* kSourceCheckVariant = "DAZUD.Globals.CheckVariant";
inline constexpr const char* kSourceExecUpdateObject = "DAZUD.CommandBuilder.ExecUpdateObject";
inline constexpr const char* kSourceExecDeleteObject = "DAZUD.CommandBuilder.ExecDeleteObject";
/// Errors that are not the component's own failures and not passed through: the library name.
inline constexpr const char* kSourceComponent = "davuzEvoro";

/// Fixed English descriptions of technical errors (used as they stand, blanks included).
inline constexpr const char* kTextRecordMissing = "Record Missing ";
inline constexpr const char* kTextMissingRequiredData = " Missing Required Data ";

/// One row of the component's error table.
struct ErrorInfo {
  int32_t number;
  const char* meaning;
};

/// The component's error numbers (0x80044040 to 0x800440be, and 5) with their meanings.
const std::vector<ErrorInfo>& ComponentErrors();
/// The meaning of `number` from the table, or empty when it is not one of the component's.
std::string_view ErrorMeaning(int32_t number);

/// Raises `number` with `source` and the message `key` (the Simplified Chinese text) in the
/// caller's language. Number 0 becomes 5, as raising cannot carry 0.
[[noreturn]] void RaiseLocalized(int32_t number, std::string source, std::string_view key,
                                 std::string_view language_id);
/// Raises `number` with `source` and a fixed description ("Record Missing ").
[[noreturn]] void RaiseFixed(int32_t number, std::string source, std::string description);
/// Raises the number and description of `caught` again with the catching method's `source`.
[[noreturn]] void RaisePassThrough(const ComError& caught, std::string source);

/// Any exception as a ComError: a ComError as it is; anything else as 0x80004005 with
/// `source` and its message, so that only ComError crosses a public method.
ComError AsComError(std::exception_ptr error, std::string_view source = kSourceComponent);

}  // namespace davuz::frame
