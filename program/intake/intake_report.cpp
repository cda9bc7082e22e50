#include "program/intake/intake_report.h"

namespace ccd {

// Every line is written as the characters it holds, so that a control
// byte of a file name shows as its glyph and never moves the cursor.
void write_report_lines(TextConsole& con,
                        const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) con.printf("\n");
    con.cprintf_chars(lines[i]);
  }
}

}  // namespace ccd
