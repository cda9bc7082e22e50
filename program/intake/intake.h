// Reading the picture file: the name test that fixes the file kind, the
// image buffer, the length verdict, the row counter, the read loop with its
// bar detection, the exposure statistics and the exposure time stamp.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine/platform.h"
#include "program/intake/intake_report.h"
#include "program/intake/picture_geometry.h"
#include "program/state/state.h"

namespace ccd {

// What the name test makes of a name: the header length, the mask, and the
// part of the name that decided it (empty when no part matched and the
// file is of the plain kind). A later part overrides an earlier one.
struct NameVerdict {
  uint32_t startbyte = kPlainHeader;
  uint16_t mask = 0;
  std::string_view token;  // a view into the name
};
// Only the first characters of a name, as many as this, take part.
constexpr size_t kNameTestLength = 32;
NameVerdict judge_name(std::string_view name);
// The same test over the whole of the name, however long.
NameVerdict judge_whole_name(std::string_view name);

// The most bytes of a picture file that loading ever reads: the longest
// header and the data up to the row limit, where the run ends. A reader
// that keeps this much of a longer file (and tells its whole length) runs
// exactly as one that keeps all of it.
constexpr uint32_t kMostBytesLoaded =
    kActHeader + uint32_t{kRowsAllocated - 1} * kRowPixels + kShortRowPixels;

// Name test: sets startbyte (and mask for the im kind) from the name.
void setstartbyte(State& st, std::string_view name);
FileKind kind_of_header(uint32_t startbyte);
const char* kind_name(FileKind kind);
// The name test run for the picture file name on the name itself, or on
// the kind the host gave (its kind_name, or the kind of the file's own name
// for kind_by_own_name); then the host, if it listens, told how it went.
void judge_kind(State& st, const Platform& pc, std::string_view name);

// The name as the program writes it: as typed, upper-cased, up to a NUL.
std::string program_form_of_name(std::string_view name);
// That form of the name, cut to the 39 characters it has room for: the
// name the loading reports quote.
void keep_filename(State& st, std::string_view name);

// The one way into the intake: the picture file open in st.f, named
// `name`, read and judged as in a run. The name kept for the reports, the
// statistics started, the file kind from the name (or from the kind the
// host gave), told to the host, the image buffer, the length verdict, the row
// counter, the read loop with the time stamp and the bar detection, and the
// mean. With woven, the pixel data is also stored there as read, the two fields
// woven into the whole picture (loadpicture). The text screen shows the
// report's lines; when loading ended the run (report.ended) the caller ends the
// process.
IntakeReport load_step(State& st, const Platform& pc, std::string_view name,
                       GreyPicture* woven = nullptr);
// The zero-filled image buffer of 600 rows; when it cannot be had, false
// after the message that ends the run.
bool allocate_buffer(State& st, const Platform& pc, IntakeReport& report);
void free_buffer(State& st);

// Length verdict and the row counter line, printed before loading.
void size_verdict(State& st, const Platform& pc, IntakeReport& report);
void counter_line(State& st, const Platform& pc);
// After every byte: the counter kept current, and the 600-row limit, which
// writes its message and frees the buffer; true when it was reached.
void counter_update(State& st, const Platform& pc);
bool row_limit(State& st, const Platform& pc, IntakeReport& report);
// For every complete 611-pixel row: the bar detection.
void row_end_check(State& st);

// Whether a file of this length has one of the known good lengths.
bool is_good_length(uint32_t size);

// The read loop over the open picture file; closes it at the end. With
// woven, every byte of the pixel data is also stored there as read (not
// divided by 4), at its place in the whole picture (woven_line).
void loadpicture(State& st, const Platform& pc, IntakeReport& report,
                 GreyPicture* woven = nullptr);

// Statistics over the stored grey levels: every stored pixel adds its grey
// level to sum and one to mi. The loader keeps both in a cursor of its own
// while the data streams in, so the rule takes any record with these two
// fields: the program state or that cursor.
template <class Tally>
inline void mean_dev(Tally& tally, uint8_t ch) {
  tally.sum += ch;
  tally.mi += 1;
}
void mean_dev_calc(State& st);
// The start values of the statistics, before the file is read.
void start_statistics(State& st);

// The exposure time stamp, reported on the text screen.
void exposure(State& st, const Platform& pc, IntakeReport& report);
void get_date(State& st, const Platform& pc, uint32_t result,
              IntakeReport& report);
// A time stamp is judged plausible when its UTC year is 1991 to 1998.
bool plausible_exposure_year(int year);
// A plausible time stamp in the text screen's date and time of day,
// "5/Mar/92 13:07:45 UTC"; nullopt for a file without one or with an
// implausible one (which the text screen calls invalid).
std::optional<std::string> exposure_statement(const IntakeReport& report);

// The whole picture as the normal view weaves its two fields: line 2i is
// first-field row i, line 2i + 1 second-field row 289 + i (i from 0 to
// 287), 611 bytes each, kFrameRows lines in all. The short row 288 and
// rows past 576 are left out.
// The line of that picture a row of the file lands on; -1 for a row that
// is left out.
constexpr int woven_line(int row) {
  if (row < kShortRow) return 2 * row;
  const int second = row - (kShortRow + 1);  // row in the second field
  if (second >= 0 && second < kFieldRows) return 2 * second + 1;
  return -1;
}
// The woven picture before loading: 611 x 576, all 0, which is what stays
// where the data does not reach.
GreyPicture blank_woven_picture();

// The texts that describe a loaded picture: Title (the name as typed),
// Source, Software, Creation Time (only for a plausible time stamp) and a
// Comment with the file kind, the length verdict, the rows loaded, the bar
// rows and the mean grey level.
std::vector<PictureText> describe_picture(const IntakeReport& report,
                                          std::string_view name_as_typed,
                                          std::string_view software);
// What the program calls a loaded picture: the program, the whole name as
// typed in the program's form, and the exposure time (only a plausible
// one) as exposure_statement gives it.
PictureName name_picture(const IntakeReport& report,
                         std::string_view name_as_typed,
                         std::string_view program);

}  // namespace ccd
