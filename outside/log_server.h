// The log server "QZBBase.LogServer": writes one row of the ledger's business log per call,
// with the user of the property string, the function code and the caller's workstation.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/component.h"

namespace davuz::outside {

/// ProgID of the log server.
inline constexpr const char* kLogServerProgId = "QZBBase.LogServer";
/// The table the default log server writes to.
inline constexpr const char* kBusinessLogTable = "t_Log";

/// The log server's interface as the business log calls it.
class LogServer : public platform::Component {
 public:
  /// Writes one entry: `sdsn` names the database and the user, `function_code` the function
  /// ("D00302"), `log_type` the kind of entry (1), `message` the text.
  virtual void WriteLog(std::string_view sdsn, std::string_view function_code, int16_t log_type,
                        std::string_view message, std::string_view sMachineName,
                        std::string_view sIPAddress) = 0;
};

/// The default log server: inserts into t_Log (FDate, FUserID, FUserName, FFunctionID, FType,
/// FDescription, FMachineName, FIPAddress) of the database of `sdsn`, inside the transaction of
/// the object that created it.
std::shared_ptr<platform::Component> CreateLogServer();

}  // namespace davuz::outside
