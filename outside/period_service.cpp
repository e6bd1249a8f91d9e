// The default period component: accounting periods read from the period table of the ledger,
// calendar months where the table has no row, so that a new accounting set works at once.
#include "outside/period_service.h"

#include <string>

#include "db/connection.h"
#include "foundation/cparse.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"

namespace davuz::outside {
namespace {

// Finds which accounting period holds a date, and which dates a period spans, in the same way:
// open the ledger named by the caller's property string, take the first matching table row, and
// otherwise compute a calendar month. Each call opens its own connection and the component keeps
// no fields, so calls don't depend on one another or on their order. The leap-year test and the
// month lengths serve only the computed last day of a month.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must be 1 to 12 because month - 1 indexes the table; GetPeriodStartEnd checks this
// before calling. February has 29 days in 2000 (divisible by 400) and 28 in 1900.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

class TablePeriodComponent final : public PeriodComponent {
 public:
  int32_t GetPeriod(std::string_view props, DateTime date, int32_t& period) override {
    // Dropping the time of day makes the comparison one of whole days.
    const std::string day = date.DatePart().ToDateString();
    auto connection = OpenLedger(props);
    foundation::RecordsetPtr rs = connection->Execute("select FYear,FPeriod from t_VaviduDudu where FPeriodStart<='" +
                                                      day + "' and FPeriodEnd>='" + day + "' order by FPeriodStart");
    // Should several rows cover the day, the one with the earliest start is used.
    if (!rs->IsEOF()) {
      period = rs->Value("FPeriod").ToLong();
      return rs->Value("FYear").ToLong();
    }
    int year = 0, month = 0, day_of_month = 0, hour = 0, minute = 0, second = 0;
    date.Decompose(year, month, day_of_month, hour, minute, second);
    period = month;
    return year;
  }

  void GetPeriodStartEnd(std::string_view props, int32_t period, int32_t year,
                         DateTime& period_start, DateTime& period_end) override {
    auto connection = OpenLedger(props);
    foundation::RecordsetPtr rs =
        connection->Execute("select FPeriodStart,FPeriodEnd from t_VaviduDudu where FYear=" + std::to_string(year) +
                            " and FPeriod=" + std::to_string(period));
    if (!rs->IsEOF()) {
      period_start = rs->Value("FPeriodStart").ToDate().DatePart();
      period_end = rs->Value("FPeriodEnd").ToDate().DatePart();
      return;
    }
    // Without a row the period must be a real month, so a period 13 works only when the table
    // defines it.
    if (period < 1 || period > 12 || year < 100 || year > 9999) {
      throw ComError(foundation::err::kInvalidArg, std::string(kPeriodProgId) + ".GetPeriodStartEnd",
                     "No accounting period " + std::to_string(period) + " of year " + std::to_string(year));
    }
    period_start = DateTime::FromParts(year, period, 1);
    // Period 2 of 2024 ends on 29 February, period 2 of 2023 on the 28th.
    period_end = DateTime::FromParts(year, period, DaysInMonth(year, period));
  }

 private:
  /// A connection to the ledger the property string names, inside the object's transaction
  /// when it has one.
  db::ConnectionPtr OpenLedger(std::string_view props) const {
    foundation::CParse parse;
    parse.ParseString(props);
    auto connection = db::Connection::Create();
    connection->Open(parse.ConStr(), GetObjectContext()->transaction().get());
    return connection;
  }
};

}  // namespace

std::shared_ptr<platform::Component> CreateTablePeriodComponent() {
  return std::make_shared<TablePeriodComponent>();
}

}  // namespace davuz::outside
