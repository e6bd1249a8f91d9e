// The security component "QZBBase.SecurityInfo": who the calling user is, whether the user is
// an administrator, and whether the user holds a function right of a subsystem.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"

namespace davuz::outside {

/// ProgID of the security component.
inline constexpr const char* kSecurityInfoProgId = "QZBBase.SecurityInfo";

/// Number of the access-denied error (E_ACCESSDENIED): an unknown user, or a missing right.
inline constexpr int32_t kErrAccessDenied = static_cast<int32_t>(0x80070005u);

/// The security component's interface, as the rights services call it. `props` is the
/// caller's connection property string; its "UserID" names the user every call is about.
class SecurityInfoComponent : public platform::Component {
 public:
  /// The user of `props`. A property string whose user is not an active user of the
  /// accounting set (absent from t_User, a group, or forbidden) is refused with
  /// kErrAccessDenied.
  virtual int16_t GetCurrentUserID(std::string_view props) = 0;
  /// True when the user of `props` is an administrator (refused as GetCurrentUserID).
  virtual bool IsAdministrator(std::string_view props) = 0;
  /// True when the user of `props` holds every bit of `mask` on the permission object
  /// `subsystem_id` of kind `object_type`. A missing right raises kErrAccessDenied naming the
  /// user, the right and `caller` when `raise_error` is set, and gives false otherwise.
  virtual bool AccessCheck(std::string_view props, int32_t subsystem_id, int32_t object_type,
                           int32_t mask, bool raise_error, std::string_view caller) = 0;
};

/// The default component over the ledger's tables: users from t_User (administrators are the
/// members of group 1 in t_Group), function rights from t_ObjectAccess (FUserID a user or one
/// of its groups, FObjectType the permission kind, FObjectID the subsystem, FAccessMask the
/// granted bits; the rows of the user and of its groups add up). Reads inside the object's
/// transaction when it has one.
std::shared_ptr<platform::Component> CreateTableSecurityInfo();

/// The words for the right bits of `mask` ("verification of type 1"), joined by ", "; bits
/// without a name are written in hexadecimal.
std::string RightName(int32_t mask);

}  // namespace davuz::outside
