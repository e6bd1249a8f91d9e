// The business log: the caller's workstation name and address read from the property string,
// and one entry through the log server created inside the call's context.
#include "frame/business_log.h"

#include "foundation/text.h"
#include "outside/log_server.h"
#include "platform/object_context.h"

namespace davuz::frame {

std::string GetKeyValue(std::string_view text, std::string_view key, std::string_view separator) {
  std::string haystack(text);
  if (separator.empty()) return std::string();
  if (haystack.size() < separator.size() ||
      haystack.compare(haystack.size() - separator.size(), separator.size(), separator) != 0) {
    haystack.append(separator);
  }
  const std::string needle = foundation::ToLowerAscii(std::string(key) + "=");
  const size_t found = foundation::ToLowerAscii(haystack).find(needle);
  if (found == std::string::npos) return std::string();
  const size_t end = haystack.find(separator, found);
  const size_t value_start = found + needle.size();
  if (end == std::string::npos || end < value_start) return std::string();
  return haystack.substr(value_start, end - value_start);
}

void WriteCheckLog(const platform::ObjectContext& context, std::string_view sdsn,
                   std::string_view function_code, std::string_view message) {
  try {
    const std::string machine = GetKeyValue(sdsn, "MachineName", ";");
    const std::string address = GetKeyValue(sdsn, "IP", ";");
    auto log_server = context.CreateInstanceAs<outside::LogServer>(outside::kLogServerProgId);
    log_server->WriteLog(sdsn, function_code, 1, message, machine, address);
  } catch (...) {
    // The business log never makes the caller's work fail.
  }
}

}  // namespace davuz::frame
