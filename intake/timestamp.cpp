/*
 * Builds a 32-bit Unix time from the stamp bytes the loader captured, reports it on the text
 * screen and appends a short form to the panel's title text. exposure() assembles the number and
 * get_date() does the rest, so the first four bytes of buff must be filled before the call.
 */
#include <cstring>

#include "intake/intake.h"
#include "platform/clock/utc_time.h"
#include "platform/console/format.h"

namespace ccd {
namespace {

constexpr int kLightCyan = 11;
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The short date and time for the panel's title line, appended whether or
// not the date was judged plausible.
void append_panel_text(State& st, const CalendarTime& t, const char* month) {
  const std::string text = format("  %d/%s/%d  %02d:%02d:%02d", t.day, month,
                                  t.year - 1900, t.hour, t.minute, t.second);
  // datetime must already hold a terminated string. One byte is kept back for the terminator that
  // strncat adds, and text that does not fit is cut off.
  const size_t used = std::strlen(st.datetime.data());
  const size_t room = st.datetime.size() - 1 - used;
  std::strncat(st.datetime.data(), text.c_str(), room);
}

}  // namespace

void exposure(State& st, const Platform& pc) {
  // Lowest byte first: 00 00 00 30 (hex) becomes 30000000h, which is 9/Jul/95 at 16:12:48 UTC.
  const uint32_t result = (static_cast<uint32_t>(st.buff[3]) << 24) +
                          (static_cast<uint32_t>(st.buff[2]) << 16) +
                          (static_cast<uint32_t>(st.buff[1]) << 8) +
                          static_cast<uint32_t>(st.buff[0]);
  get_date(st, pc, result);
}

void get_date(State& st, const Platform& pc, uint32_t result) {
  const CalendarTime t = utc_from_unix(result);
  TextConsole& con = pc.console;
  con.textcolor(kLightCyan);
  con.gotoxy(st.xmsg, st.ymsg + 1);
  con.cprintf("The Exposure Date and Time obtained from file ");
  con.cprintf_chars(st.filename.data());
  con.cprintf(" ");
  con.printf("\n");
  con.cprintf(format(" in Standard UNIX Format was %lx",
                     static_cast<unsigned long>(result)));
  con.printf("\n");
  const char* month = kMonths[t.month - 1];
  // Only 1991 to 1998 count as plausible. A stamp of zero falls in 1970 and gets the message, yet
  // the panel still receives 1/Jan/70.
  if (t.year > 1990 && t.year < 1999)
    con.cprintf(format("This equates to %d/%s/%d at %02d:%02d:%02d UTC", t.day,
                       month, t.year - 1900, t.hour, t.minute, t.second));
  else
    con.cprintf("Missing or Invalid Timestamp Detected");
  append_panel_text(st, t, month);
}

}  // namespace ccd
