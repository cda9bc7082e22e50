#include "pc/clock/utc_time.h"

#include <cstdio>

namespace ccd {
namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// 1 January 1970 was a Thursday.
constexpr const char* kWeekdays[] = {"Thu", "Fri", "Sat", "Sun",
                                     "Mon", "Tue", "Wed"};
constexpr uint32_t kSecondsADay = 86400;

// Days since 1 January 1970 to a proleptic Gregorian date (the era-based
// civil calendar algorithm).
void civil_from_days(int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t day_of_era = days - era * 146097;
  const int64_t year_of_era = (day_of_era - day_of_era / 1460 +
                               day_of_era / 36524 - day_of_era / 146096) /
                              365;
  const int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t shifted_month = (5 * day_of_year + 2) / 153;
  day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  month = static_cast<int>(shifted_month < 10 ? shifted_month + 3
                                              : shifted_month - 9);
  year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

CalendarTime utc_from_unix(uint32_t seconds) {
  CalendarTime t{};
  const int64_t days = seconds / kSecondsADay;
  const int64_t rest = seconds % kSecondsADay;
  civil_from_days(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

const char* month_abbreviation(int month) { return kMonths[month - 1]; }

std::string rfc1123_from_unix(uint32_t seconds) {
  const CalendarTime t = utc_from_unix(seconds);
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000",
                kWeekdays[seconds / kSecondsADay % 7], t.day,
                month_abbreviation(t.month), t.year, t.hour, t.minute,
                t.second);
  return text;
}

}  // namespace ccd
