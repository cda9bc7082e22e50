/*
 * Converts between UNIX seconds, calendar fields and two text forms, all in UTC. Going out, the
 * seconds split into whole days and a remainder, civil_from_days turns the days into a date, and
 * the fields are formatted. Coming in, the text is cut at fixed places by digits_at and
 * month_of_name, whose -1 for a bad field ends as an empty optional.
 */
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
  // Moves day 0 to 1 March of year 0, so that a leap day falls at the end of a counted year. For 5
  // March 1992, 8099 becomes 727567: era 4, day 143179 of it, which gives year 392 of the era and
  // day 4 of that year.
  days += 719468;
  // Subtracting 146096 first makes the division round down for negative days, since C++ truncates
  // towards zero.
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
  // January and February close the counted year that began the March before, so they take the next
  // year's number.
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
  // The day count modulo 7 indexes kWeekdays directly: 8099 % 7 is 0, a Thursday.
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000",
                kWeekdays[seconds / kSecondsADay % 7], t.day,
                month_abbreviation(t.month), t.year, t.hour, t.minute,
                t.second);
  return text;
}

namespace {

// The number of `digits` decimal digits at text[at], or -1.
int digits_at(std::string_view text, size_t at, size_t digits) {
  if (at + digits > text.size()) return -1;
  int value = 0;
  for (size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

int month_of_name(std::string_view name) {
  for (int month = 1; month <= 12; ++month)
    if (name == month_abbreviation(month)) return month;
  return -1;
}

}  // namespace

// "Thu, 05 Mar 1992 13:07:45 +0000": the fields stand at fixed places.
std::optional<CalendarTime> calendar_from_rfc1123(std::string_view text) {
  // The length test must come first: the indexing and substr calls after it rely on all 31
  // characters being there.
  if (text.size() != 31 || text.substr(3, 2) != ", " || text[7] != ' ' ||
      text[11] != ' ' || text[16] != ' ' || text[19] != ':' ||
      text[22] != ':' || text.substr(25) != " +0000")
    return std::nullopt;
  const CalendarTime t{
      .year = digits_at(text, 12, 4),
      .month = month_of_name(text.substr(8, 3)),
      .day = digits_at(text, 5, 2),
      .hour = digits_at(text, 17, 2),
      .minute = digits_at(text, 20, 2),
      .second = digits_at(text, 23, 2),
  };
  if (t.year < 0 || t.month < 0 || t.day < 1 || t.day > 31 || t.hour < 0 ||
      t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 ||
      t.second > 59)
    return std::nullopt;
  return t;
}

std::string iso8601_from_calendar(const CalendarTime& t) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year,
                t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

}  // namespace ccd
