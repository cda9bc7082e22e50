/*
 * Turns a finished intake report into the texts that go with a picture: titled entries from
 * describe_picture and a program, file and time record from name_picture. Both only read the
 * report, so it must be filled in beforehand. The helpers build the multi-line comment entry,
 * which is added last.
 */
#include <string>

#include "pc/clock/utc_time.h"
#include "pc/console/format.h"
#include "program/intake/intake.h"

namespace ccd {
namespace {

constexpr const char* kSource = "UoSat Oscar 22 CCD camera";

std::string length_verdict(const IntakeReport& report) {
  return format("Length: %lu bytes, ",
                static_cast<unsigned long>(report.size)) +
         (report.length.good
              ? "a known good length"
              : "different to the known good lengths (may be corrupted)");
}

// Rows past the second are ignored; {120, 408} gives "Bar rows: 120 and 408". The size tests must
// come first, as they keep rows[0] and rows[1] in range.
std::string bar_rows(const std::vector<int>& rows) {
  if (rows.empty()) return "Bar rows: none found";
  if (rows.size() == 1) return format("Bar rows: %d", rows[0]);
  return format("Bar rows: %d and %d", rows[0], rows[1]);
}

std::string comment(const IntakeReport& report) {
  return format("File kind: %s, header of %lu bytes\n", kind_name(report.kind),
                static_cast<unsigned long>(report.header)) +
         length_verdict(report) + "\n" +
         format("Rows loaded: %d of %d\n", report.rows, kFrameRows) +
         bar_rows(report.bar_rows) + "\n" +
         format("Mean grey level: %d of 63 (file bytes divided by 4)",
                report.mean);
}

}  // namespace

std::vector<PictureText> describe_picture(const IntakeReport& report,
                                          std::string_view name_as_typed,
                                          std::string_view software) {
  std::vector<PictureText> texts{
      {"Title", std::string(name_as_typed)},
      {"Source", kSource},
      {"Software", std::string(software)},
  };
  // The stamp is optional, so its presence is tested before it is read; an implausible date leaves
  // the entry out.
  if (report.stamp && report.stamp->plausible)
    texts.push_back({"Creation Time", rfc1123_from_unix(report.stamp->value)});
  texts.push_back({"Comment", comment(report)});
  return texts;
}

PictureName name_picture(const IntakeReport& report,
                         std::string_view name_as_typed,
                         std::string_view program) {
  // The time is empty when exposure_statement returns nothing, for a missing or implausible stamp.
  return {.program = std::string(program),
          .file = program_form_of_name(name_as_typed),
          .time = exposure_statement(report).value_or("")};
}

}  // namespace ccd
