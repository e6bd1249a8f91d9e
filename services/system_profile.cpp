// Options read with a parameterized statement per call, and the period services that ask the
// outside period component, created directly for each use, for years, periods and dates.
#include "services/system_profile.h"

#include <cstdlib>

#include "db/command.h"
#include "db/connection.h"
#include "foundation/ado_types.h"
#include "foundation/cparse.h"
#include "foundation/text.h"
#include "frame/data_source.h"
#include "outside/period_service.h"
#include "platform/component_registry.h"

namespace davuz::services {
namespace {

/// An option as a number, as the platform's Val reads it: leading digits, else 0.
int32_t ProfileNumber(const std::string& text) {
  // Base 10 is fixed so that a leading zero does not switch to octal: "08" gives 8, and "12x"
  // gives 12.
  return static_cast<int32_t>(std::strtol(std::string(foundation::TrimBlanks(text)).c_str(), nullptr, 10));
}

// A missing option row comes back as "0", so the result is then 0, the same value the callers use
// for "not given".
int32_t CurrentYear(frame::CDataSource& data_source, bool arp) {
  return ProfileNumber(GetSystemProfile(data_source, arp ? "FARCurYear" : "FAPCurYear", "ARP"));
}

int32_t CurrentPeriod(frame::CDataSource& data_source, bool arp) {
  return ProfileNumber(GetSystemProfile(data_source, arp ? "FARCurPeriod" : "FAPCurPeriod", "ARP"));
}

std::shared_ptr<outside::PeriodComponent> CreatePeriodComponent() {
  return platform::ComponentRegistry::Instance().CreateObjectAs<outside::PeriodComponent>(
      outside::kPeriodProgId);
}

}  // namespace

std::string GetSystemProfile(frame::CDataSource& data_source, std::string_view key, std::string_view category,
                             std::optional<std::string> default_value) {
  db::ConnectionPtr connection = data_source.Connection();
  auto command = db::Command::Create();
  command->SetActiveConnection(connection);
  command->SetCommandType(db::kCmdText);
  // Only the exact category "ARP" takes the first query, so the parameter is already in upper case
  // and matches UPPER(FCategory) without conversion; "arp" would go to t_SystemProfile.
  command->SetCommandText(
      category == "ARP"
          ? "Select FValue From t_RP_SystemProfile Where UPPER(FCategory) = ? And FKey = ?"
          : "Select FValue From t_SystemProfile Where FCategory = ? And FKey = ?");
  auto& parameters = command->GetParameters();
  // The `?` markers are filled by position, not by name: FCategory must be appended before FKey,
  // in the order of the WHERE clause.
  parameters.Append(
      db::Command::CreateParameter("FCategory", foundation::ado::kVarChar, db::kParamInput, 30, std::string(category)));
  parameters.Append(
      db::Command::CreateParameter("FKey", foundation::ado::kVarChar, db::kParamInput, 30, std::string(key)));
  foundation::RecordsetPtr rs = command->Execute();

  std::string value;
  // The default stands in for a missing row only. A row whose FValue is Null gives an empty text,
  // even when the caller passed a default.
  if (rs->IsOpen() && !rs->IsEOF()) {
    value = foundation::NullDefault(rs->Value("FValue"), "").ToString();
  } else {
    value = default_value ? *default_value : "0";
  }
  // The value is already copied into a string, so the recordset can go first and then the
  // connection it was read over.
  rs->Close();
  connection->Close();
  return value;
}

void GetPeriodOfDate(frame::CDataSource& data_source, bool arp, DateTime date, int32_t& year, int32_t& period,
                     int32_t current_year, int32_t current_period) {
  // Year and period are filled in independently, each at the cost of its own query; a caller that
  // already knows both saves two round trips.
  if (current_year == 0) current_year = CurrentYear(data_source, arp);
  if (current_period == 0) current_period = CurrentPeriod(data_source, arp);

  const std::string props = data_source.ParseObject()->PropsString();
  int32_t date_period = 0;
  const int32_t date_year = CreatePeriodComponent()->GetPeriod(props, date, date_period);

  // The year decides first and the period only within the same year. With 2024/5 current, 2024/3
  // and 2023/12 both become 2024/5, while 2025/1 stays although 1 is less than 5.
  if (date_year < current_year || (date_year == current_year && date_period < current_period)) {
    year = current_year;
    period = current_period;
  } else {
    year = date_year;
    period = date_period;
  }
}

DateTime GetPeriodEnd(frame::CDataSource& data_source, bool arp, int32_t year, int32_t period) {
  // A given year with period 0 takes the number of the current period into that year: 2023 and 0,
  // with period 5 current, asks for the end of 2023/5.
  if (year == 0) year = CurrentYear(data_source, arp);
  if (period == 0) period = CurrentPeriod(data_source, arp);
  DateTime period_start;
  DateTime period_end;
  // The component takes the period before the year. Both are int32_t, so swapping them would still
  // compile. The start date is required by the call but not used.
  CreatePeriodComponent()->GetPeriodStartEnd(data_source.ParseObject()->PropsString(), period,
                                             year, period_start, period_end);
  return period_end;
}

}  // namespace davuz::services
