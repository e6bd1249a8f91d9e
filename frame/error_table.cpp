// The error table of the component and the raising forms every module uses: localized business
// messages, fixed technical texts, and errors passed on with the catching method's source.
#include "frame/error_table.h"

#include "frame/localization.h"

namespace davuz::frame {

// Holds the component's error numbers with their meanings and gives other modules common ways to
// raise an error. The Raise functions end in a throw and never return, while AsComError turns any
// caught exception into a ComError and hands it back, leaving the caller to decide what to do with
// it.
const std::vector<ErrorInfo>& ComponentErrors() {
  // Built on the first call and kept until the process ends, so references to it and views of its
  // texts remain valid.
  static const std::vector<ErrorInfo> kTable = {
      {foundation::err::kObjectExists, "object already exists"},
      {foundation::err::kObjectNotFound, "object not found"},
      {foundation::err::kValueMissing, "required value missing"},
      {foundation::err::kCannotParse, "property string or value cannot be parsed or converted"},
      {foundation::err::kValueOverflow, "value overflows its field type"},
      {foundation::err::kValueTooLong, "value too long for its field"},
      {foundation::err::kRecordMissing, "record missing or deleted"},
      {foundation::err::kCheckByItem, "document bound to verification by item quantity"},
      {foundation::err::kCheckByBillNo, "document bound to verification by association"},
      {foundation::err::kTransferChecked, "transfer document already verified or audited"},
      {foundation::err::kAmountExceeds, "amount to verify exceeds what the document has left"},
      {foundation::err::kNoAutoPartner, "no business partner for automatic verification"},
      {foundation::err::kAutoLocalOnly, "automatic verification only for documents in local currency"},
      {foundation::err::kCheckRefused, "verification refused"},
      {foundation::err::kInvalidCall, "linked amount exceeds what the source document allows"},
  };
  return kTable;
}

std::string_view ErrorMeaning(int32_t number) {
  for (const ErrorInfo& info : ComponentErrors()) {
    if (info.number == number) return info.meaning;
  }
  // A number outside the table gives an empty view rather than an error.
  return {};
}

// The text is looked up by `key` in the caller's language before the throw; `number` plays no part
// in choosing it.
void RaiseLocalized(int32_t number, std::string source, std::string_view key, std::string_view language_id) {
  throw ComError(number, std::move(source), LoadLangString(key, language_id));
}

void RaiseFixed(int32_t number, std::string source, std::string description) {
  throw ComError(number, std::move(source), std::move(description));
}

void RaisePassThrough(const ComError& caught, std::string source) { throw caught.WithSource(std::move(source)); }

// `error` must hold an exception, since rethrowing a null pointer is undefined. The rethrow lets
// the catch clauses sort it by type.
ComError AsComError(std::exception_ptr error, std::string_view source) {
  try {
    std::rethrow_exception(error);
  } catch (const ComError& e) {
    // A ComError keeps its own number and source; `source` serves only the other two cases.
    return e;
  } catch (const std::exception& e) {
    return ComError(foundation::err::kDbConnectFailed, std::string(source), e.what());
  } catch (...) {
    return ComError(foundation::err::kDbConnectFailed, std::string(source), "Unknown error");
  }
}

}  // namespace davuz::frame
