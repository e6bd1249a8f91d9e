// The numbering component "D5UZevid.ClassInfo": hands out the number of a new document of a
// class type, as the prefix of the class followed by its next serial number.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"

namespace davuz::outside {

/// ProgID of the numbering component.
inline constexpr const char* kClassInfoProgId = "D5UZevid.ClassInfo";

/// The numbering component's interface as the document-making steps call it.
class ClassInfoComponent : public platform::Component {
 public:
  /// The number for a new document of class type `class_type_id` (decimal text).
  /// `bill_no`: a number the caller already has; when not empty it is returned unchanged.
  /// `preview`: only show the next number, do not take it. `take`: taking a number advances
  /// the class's counter (the verification steps pass "", False, True).
  virtual std::string GetBillNo(std::string_view props, std::string_view class_type_id,
                                std::string_view bill_no, bool preview, bool take) = 0;
};

/// The default component over the counter table t_rp_BillNumber (FClassTypeID, FPrefix,
/// FNextNumber, FLength): the number is FPrefix followed by FNextNumber padded with zeros to
/// FLength digits. A class without a row starts at 1 with no prefix and six digits. The counter
/// moves inside the object's transaction when it has one (so that a rolled-back document gives
/// its number back), else in a short transaction of its own.
std::shared_ptr<platform::Component> CreateCounterClassInfo();

}  // namespace davuz::outside
