// The one reader of the ledger's options (t_RP_SystemProfile for category "ARP", t_SystemProfile
// for the other subsystems) and the period services over the outside period component.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/vocabulary.h"

namespace davuz::frame {
class CDataSource;
}  // namespace davuz::frame

namespace davuz::services {

/// The option `key` of `category`: FValue of its row, else `default_value`, else "0". Category
/// "ARP" (exactly) reads t_RP_SystemProfile comparing FCategory in upper case; any other reads
/// t_SystemProfile exactly. Every call reads the database on a new Connection.
std::string GetSystemProfile(frame::CDataSource& data_source, std::string_view key, std::string_view category,
                             std::optional<std::string> default_value = std::nullopt);

/// The accounting year and period of `date`, never earlier than the current ones of the side
/// (`arp` true: receivable). A current year or period of 0 is read from the options
/// ("FARCurYear"/"FAPCurYear", "FARCurPeriod"/"FAPCurPeriod"; text that is no number counts 0).
void GetPeriodOfDate(frame::CDataSource& data_source, bool arp, DateTime date, int32_t& year, int32_t& period,
                     int32_t current_year = 0, int32_t current_period = 0);

/// The last date of `period` of `year`; 0 for either means the side's current one.
DateTime GetPeriodEnd(frame::CDataSource& data_source, bool arp, int32_t year = 0, int32_t period = 0);

}  // namespace davuz::services
