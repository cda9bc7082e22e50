#include <cstring>

#include "pc/clock/utc_time.h"
#include "pc/console/format.h"
#include "pc/console/text_colours.h"
#include "program/intake/intake.h"

namespace ccd {
namespace {

// The date and the time of day as every report of the time writes them:
// "5/Mar/92" (the year less 1900) and "13:07:45".
std::string date_text(const CalendarTime& t) {
  return format("%d/%s/%d", t.day, month_abbreviation(t.month), t.year - 1900);
}
std::string clock_text(const CalendarTime& t) {
  return format("%02d:%02d:%02d", t.hour, t.minute, t.second);
}

// The short date and time for the panel's title line, appended whether or
// not the date was judged plausible.
void append_panel_text(State& st, const CalendarTime& t) {
  const std::string text = "  " + date_text(t) + "  " + clock_text(t);
  const size_t used = std::strlen(st.datetime.data());
  const size_t room = st.datetime.size() - 1 - used;
  std::strncat(st.datetime.data(), text.c_str(), room);
}

}  // namespace

bool plausible_exposure_year(int year) { return year > 1990 && year < 1999; }

namespace {

// The four time stamp bytes, least significant first.
uint32_t assembled_stamp(const State& st) {
  return (static_cast<uint32_t>(st.buff[3]) << 24) +
         (static_cast<uint32_t>(st.buff[2]) << 16) +
         (static_cast<uint32_t>(st.buff[1]) << 8) +
         static_cast<uint32_t>(st.buff[0]);
}

}  // namespace

void exposure(State& st, const Platform& pc, IntakeReport& report) {
  get_date(st, pc, assembled_stamp(st), report);
}

void get_date(State& st, const Platform& pc, uint32_t result,
              IntakeReport& report) {
  const CalendarTime t = utc_from_unix(result);
  StampReport& stamp = report.stamp.emplace();
  stamp.value = result;
  stamp.plausible = plausible_exposure_year(t.year);
  stamp.lines = {"The Exposure Date and Time obtained from file " +
                     std::string(st.filename.data()) + " ",
                 format(" in Standard UNIX Format was %lx",
                        static_cast<unsigned long>(result)),
                 stamp.plausible ? "This equates to " + date_text(t) + " at " +
                                       clock_text(t) + " UTC"
                                 : "Missing or Invalid Timestamp Detected"};
  TextConsole& con = pc.console;
  con.textcolor(kLightCyan);
  con.gotoxy(st.xmsg, st.ymsg + 1);
  write_report_lines(con, stamp.lines);
  append_panel_text(st, t);
}

std::optional<std::string> exposure_statement(const IntakeReport& report) {
  if (!report.stamp || !report.stamp->plausible) return std::nullopt;
  const CalendarTime t = utc_from_unix(report.stamp->value);
  return date_text(t) + " " + clock_text(t) + " UTC";
}

}  // namespace ccd
