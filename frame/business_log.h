// The business log of the ledger: one entry per saved or undone verification, written through
// the system's log server "QZBBase.LogServer" with the caller's workstation and address.
#pragma once

#include <string>
#include <string_view>

namespace davuz::platform {
class ObjectContext;
}  // namespace davuz::platform

namespace davuz::frame {

/// The value of `key` in `text` made of key=value pairs separated by `separator`: the first
/// occurrence of key= in any letter case counts (braces are not known), and the value ends at
/// the next separator. Empty when the key is not found.
std::string GetKeyValue(std::string_view text, std::string_view key, std::string_view separator);

/// Writes one business-log entry: the property string, the function code of the side
/// (ledger::LogFunctionOfSide), the entry kind 1 and `message`, with "MachineName" and "IP" of the property
/// string. The log server is created through `context` so that it shares the call's
/// transaction. Never raises: the caller's work never fails because of the log.
void WriteCheckLog(const platform::ObjectContext& context, std::string_view sdsn,
                   std::string_view function_code, std::string_view message);

}  // namespace davuz::frame
