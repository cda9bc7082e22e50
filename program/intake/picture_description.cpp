#include <string>

#include "pc/clock/utc_time.h"
#include "pc/console/format.h"
#include "program/intake/intake.h"

namespace ccd {
namespace {

constexpr const char* kSource = "UoSat Oscar 22 CCD camera";

std::string length_verdict(uint32_t size) {
  return format("Length: %lu bytes, ", static_cast<unsigned long>(size)) +
         (is_good_length(size)
              ? "a known good length"
              : "different to the known good lengths (may be corrupted)");
}

// linenum_2 is only set once the row 288 further on is complete.
std::string bar_rows(const State& st) {
  if (st.c == 0) return "Bar rows: none found";
  if (st.linenum_2 == 0) return format("Bar rows: %u", st.linenum_1);
  return format("Bar rows: %u and %u", st.linenum_1, st.linenum_2);
}

std::string comment(const State& st) {
  return format("File kind: %s, header of %lu bytes\n",
                kind_name(kind_of_header(st.startbyte)),
                static_cast<unsigned long>(st.startbyte)) +
         length_verdict(st.size) + "\n" +
         format("Rows loaded: %d of %d\n", st.p, kFrameRows) + bar_rows(st) +
         "\n" +
         format("Mean grey level: %u of 63 (file bytes divided by 4)", st.mean);
}

}  // namespace

std::vector<PictureText> describe_picture(const State& st,
                                          std::string_view name_as_typed,
                                          std::string_view software) {
  std::vector<PictureText> texts{
      {"Title", std::string(name_as_typed)},
      {"Source", kSource},
      {"Software", std::string(software)},
  };
  const std::optional<uint32_t> stamp = exposure_time(st);
  if (stamp && plausible_exposure_year(utc_from_unix(*stamp).year))
    texts.push_back({"Creation Time", rfc1123_from_unix(*stamp)});
  texts.push_back({"Comment", comment(st)});
  return texts;
}

PictureName name_picture(const State& st, std::string_view name_as_typed,
                         std::string_view program) {
  return {.program = std::string(program),
          .file = program_form_of_name(name_as_typed),
          .time = exposure_statement(st).value_or("")};
}

}  // namespace ccd
