// The period component "VaviduDudu.clsVaviduDudu": turns a date into the accounting year and
// period that hold it, and a period into its first and last dates.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "foundation/vocabulary.h"
#include "platform/component.h"

namespace davuz::outside {

/// ProgID of the period component.
inline constexpr const char* kPeriodProgId = "VaviduDudu.clsVaviduDudu";

/// The period component's interface as the period services call it.
class PeriodComponent : public platform::Component {
 public:
  /// The accounting year of `date`, with its period in `period`. `props` is the caller's
  /// connection property string.
  virtual int32_t GetPeriod(std::string_view props, DateTime date, int32_t& period) = 0;
  /// The first and last dates of `period` of `year`.
  virtual void GetPeriodStartEnd(std::string_view props, int32_t period, int32_t year,
                                 DateTime& period_start, DateTime& period_end) = 0;
};

/// The default component: periods are the rows of t_VaviduDudu (FYear, FPeriod, FPeriodStart,
/// FPeriodEnd); a date or a period that no row covers falls back to calendar months (period n
/// of year y is month n of y). A period outside 1..12 without a row raises 0x80070057.
std::shared_ptr<platform::Component> CreateTablePeriodComponent();

}  // namespace davuz::outside
