// What reading a picture file found, in the words the text screen shows:
// the intake writes each of its reports on the screen from the lines kept
// here, so that whoever reads the report needs nothing of the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/console/text_console.h"
#include "program/intake/picture_geometry.h"

namespace ccd {

// The three kinds of picture file, each with its header length.
enum class FileKind { plain, im, act };

// The length verdict, written before loading.
struct LengthReport {
  bool good = false;  // one of the known good lengths
  int colour = 0;     // the text colour of its lines
  // Its two lines as written, each followed by a line break; a line longer
  // than the screen is wide goes on in the next screen line.
  std::vector<std::string> lines;
};

// The time stamp's report, written while the header is read.
struct StampReport {
  uint32_t value = 0;      // the UNIX time, as the four bytes give it
  bool plausible = false;  // its UTC year is 1991 to 1998
  // Its three lines as written (the first ends in a blank), one below the
  // other, the first from the column the counter line began in.
  std::vector<std::string> lines;
};

struct IntakeReport {
  FileKind kind = FileKind::plain;
  uint32_t header = kPlainHeader;
  uint32_t size = 0;  // the length the programs were told (file_length_of)
  LengthReport length;
  std::optional<StampReport> stamp;  // only when the file has a whole one
  // "File Error " was written: a read error ended loading early.
  bool read_error = false;
  // Set when loading ended the run, with the program's own lines: the two
  // that the 600-row limit writes below the counter line, or the one of an
  // image buffer that cannot be had (before the verdict). The buffer is
  // then gone and the mean never taken.
  std::optional<std::vector<std::string>> ended;
  int rows = 0;               // the row counter at the end
  std::vector<int> bar_rows;  // none, the bar row, or it and the row 288 on
  int mean = 0;               // 0 to 63
};

// The lines in the current text colour, a line break through standard
// output after each but the last, as the reports write them.
void write_report_lines(TextConsole& con,
                        const std::vector<std::string>& lines);

}  // namespace ccd
