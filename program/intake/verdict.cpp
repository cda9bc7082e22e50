#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pc/console/format.h"
#include "pc/console/text_colours.h"
#include "program/intake/intake.h"

namespace ccd {
namespace {

constexpr uint32_t kGoodLengths[] = {351937, 352192};
// A jump in row sum above this marks the bar.
constexpr int kBarJump = 4096;
// Rows found before this many bytes were read are not tested for the bar.
constexpr uint32_t kBarStartBytes = 1500;

// The row counter as "%3d" writes it, without going through printf for
// each of the up to 600 rows: the row numbers are never negative.
std::string_view row_count_text(int row, std::array<char, 12>& room) {
  if (row < 0 || row > 999) {
    const std::string text = format("%3d", row);
    const size_t n = std::min(text.size(), room.size());
    std::copy_n(text.begin(), n, room.begin());
    return {room.data(), n};
  }
  room[0] = row >= 100 ? static_cast<char>('0' + row / 100) : ' ';
  room[1] = row >= 10 ? static_cast<char>('0' + row / 10 % 10) : ' ';
  room[2] = static_cast<char>('0' + row % 10);
  return {room.data(), 3};
}

// The verdict's lines for a file of this length, named as the reports
// quote it.
LengthReport judge_length(uint32_t size, std::string_view filename) {
  if (is_good_length(size))
    return {.good = true,
            .colour = kYellow,
            .lines = {"This file has no Data Corruption.",
                      "  The Picture will be displayed when this file is "
                      "loaded."}};
  return {.good = false,
          .colour = kLightBlue,
          .lines = {"This file (" + std::string(filename) +
                        ") has a filesize different to previous formats.",
                    "  Therefore it may, or may not be corrupted when "
                    "displayed."}};
}

}  // namespace

bool is_good_length(uint32_t size) {
  for (uint32_t good : kGoodLengths)
    if (size == good) return true;
  return false;
}

void size_verdict(State& st, const Platform& pc, IntakeReport& report) {
  report.length = judge_length(st.size, st.filename.data());
  TextConsole& con = pc.console;
  con.textcolor(report.length.colour);
  write_report_lines(con, report.length.lines);
  con.printf("\n");
  con.normvideo();
}

// The counter line stands four lines lower for the kinds that carry a time
// stamp, leaving room for its three-line report.
void counter_line(State& st, const Platform& pc) {
  TextConsole& con = pc.console;
  st.xmsg = static_cast<uint16_t>(con.wherex());
  st.ymsg = static_cast<uint16_t>(con.wherey());
  if (st.startbyte != kPlainHeader) con.gotoxy(st.xmsg, st.ymsg + 4);
  con.printf(format("\nRow Count is %3d of 576 rows", st.p));
  st.counter_x = static_cast<uint16_t>(con.wherex() - 15);
  st.counter_y = static_cast<uint16_t>(con.wherey());
  st.counter_shown = 0;
}

void counter_update(State& st, const Platform& pc) {
  if (st.p == st.counter_shown) return;
  pc.console.gotoxy(st.counter_x, st.counter_y);
  std::array<char, 12> room;
  pc.console.printf(row_count_text(st.p, room));
  st.counter_shown = st.p;
}

// The message stands two lines below the counter, as plain output.
bool row_limit(State& st, const Platform& pc, IntakeReport& report) {
  if (st.p < kRowsAllocated) return false;
  report.ended = {"File cannot be correctly 'repaired'.", "Exiting Program"};
  pc.console.printf("\n\n" + (*report.ended)[0] + "\n");
  pc.console.printf((*report.ended)[1] + "\n");
  free_buffer(st);
  return true;
}

void row_end_check(State& st) {
  const int jump =
      std::abs(static_cast<int>(st.linesum) - static_cast<int>(st.lastsum));
  if (st.c == 0 && st.count > kBarStartBytes && jump > kBarJump) {
    st.linenum_1 = static_cast<uint16_t>(st.p);
    st.c = 1;
  }
  if (static_cast<uint16_t>(st.linenum_1 + kFieldRows) == st.p)
    st.linenum_2 = static_cast<uint16_t>(st.p);
}

}  // namespace ccd
