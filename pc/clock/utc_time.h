// UNIX time to a calendar date and time of day in UTC, as the run-time's
// conversion gives it once the time zone is "TZ=UTC0": no offset, no
// daylight-saving hour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ccd {

struct CalendarTime {
  int year;    // in full, e.g. 1992
  int month;   // 1 to 12
  int day;     // 1 to 31
  int hour;    // 0 to 23
  int minute;  // 0 to 59
  int second;  // 0 to 59
};

CalendarTime utc_from_unix(uint32_t seconds);

// The English three-letter name of a month (1 to 12): "Jan" to "Dec".
const char* month_abbreviation(int month);

// The time in the date form of RFC 1123, in UTC:
// "Thu, 05 Mar 1992 13:07:45 +0000".
std::string rfc1123_from_unix(uint32_t seconds);
// The calendar time of a text in exactly that form; none for another text.
std::optional<CalendarTime> calendar_from_rfc1123(std::string_view text);

// The date and time as ISO 8601 without a zone, "1992-03-05T13:07:45".
std::string iso8601_from_calendar(const CalendarTime& t);

}  // namespace ccd
