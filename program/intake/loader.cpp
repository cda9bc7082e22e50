#include <algorithm>
#include <array>

#include "pc/files/byte_file.h"
#include "program/intake/intake.h"

namespace ccd {
namespace {

// Header bytes that carry the time stamp, counted from its first byte.
constexpr uint32_t kStampBytes = 10;
constexpr uint32_t kActStampStart = 80;
// The pixel data is taken from the file this many bytes at a time.
constexpr size_t kBlockBytes = 16384;

void capture_stamp_byte(State& st, uint8_t byte) {
  if (st.startbyte == kImHeader && st.count < kStampBytes)
    st.buff[st.count] = byte;
  if (st.startbyte == kActHeader && st.count >= kActStampStart &&
      st.count < kActStampStart + kStampBytes)
    st.buff[st.count - kActStampStart] = byte;
}

bool stamp_complete(const State& st) {
  return (st.startbyte == kImHeader && st.count == kStampBytes) ||
         (st.startbyte == kActHeader &&
          st.count == kActStampStart + kStampBytes);
}

// The cursors of the read loop, held in locals while the pixel data
// streams in (stores into the buffer would otherwise force every one of them
// back to memory) and written back to the program state before anything
// else looks at it: at every row end and counter update, and at the end.
struct DataCursor {
  uint32_t count;
  int p, q;  // wider than the state's 16 bits; they never leave 0..611
  uint16_t linesum;
  uint32_t sum;
  int32_t mi;
  uint8_t ch;

  explicit DataCursor(const State& st)
      : count(st.count),
        p(st.p),
        q(st.q),
        linesum(st.linesum),
        sum(st.sum),
        mi(st.mi),
        ch(st.ch) {}
  void write_back(State& st) const {
    st.count = count;
    st.p = static_cast<int16_t>(p);
    st.q = static_cast<int16_t>(q);
    st.linesum = linesum;
    st.sum = sum;
    st.mi = mi;
    st.ch = ch;
  }
};

// What one run of pixels adds to the statistics, through the same rule as
// every single pixel. A run lies within one row, and a whole row of the
// brightest grey level sums to less than 65536: the sum is kept in 16 bits,
// so that the compiler adds more pixels at once.
struct RunTally {
  uint16_t sum = 0;
  int32_t mi = 0;
};
static_assert(kRowPixels * (255 / 4) <= 0xFFFF, "a row's sum fits 16 bits");

// n bytes of the data that all fall in the current row: each divided by 4,
// stored, counted into the statistics and the row sum.
void store_run(State& st, DataCursor& at, const uint8_t* bytes, int n) {
  pixel_arr& line = st.pixel_arr_1[at.p];
  line.number = static_cast<int16_t>(at.p);
  uint8_t* out = line.pixels + at.q;
  RunTally tally;
  for (int i = 0; i < n; ++i) {
    const uint8_t ch = static_cast<uint8_t>(bytes[i] / 4);
    out[i] = ch;
    mean_dev(tally, ch);
  }
  at.sum += tally.sum;
  at.mi += tally.mi;
  at.linesum = static_cast<uint16_t>(at.linesum + tally.sum);
  at.q += n;
  at.count += static_cast<uint32_t>(n);
  at.ch = out[n - 1];
}

// A complete row goes to the bar detection; the short row 288, which ends
// after 355 pixels, does not.
void end_row(State& st, DataCursor& at) {
  if (at.p == kShortRow) {
    at.q = 0;
    at.p += 1;
    at.linesum = 0;
    return;
  }
  at.write_back(st);
  row_end_check(st);
  at.q = 0;
  at.p += 1;
  st.lastsum = at.linesum;
  at.linesum = 0;
}

// A run of the current row, as read, at its place in the woven picture.
void weave_run(GreyPicture& woven, const DataCursor& at, const uint8_t* bytes,
               int n) {
  const int line = woven_line(at.p);
  if (line < 0) return;
  std::copy_n(bytes, n,
              woven.pixels.data() + size_t{woven.width} * line +
                  static_cast<size_t>(at.q));
}

// The bytes of one block, a row's run at a time. The counter and the row
// limit can only change when a row ends. False once the row limit is
// reached: nothing more is stored.
bool store_block(State& st, const Platform& pc, IntakeReport& report,
                 DataCursor& at, const uint8_t* bytes, size_t n,
                 GreyPicture* woven) {
  while (n > 0) {
    const int row_length = at.p == kShortRow ? kShortRowPixels : kRowPixels;
    const int run = static_cast<int>(
        std::min<size_t>(n, static_cast<size_t>(row_length - at.q)));
    if (woven) weave_run(*woven, at, bytes, run);
    store_run(st, at, bytes, run);
    bytes += run;
    n -= static_cast<size_t>(run);
    if (at.q == row_length) end_row(st, at);
    if (at.p != st.counter_shown) {
      at.write_back(st);
      counter_update(st, pc);
      if (row_limit(st, pc, report)) return false;
    }
  }
  return true;
}

void report_read_error(const Platform& pc, IntakeReport& report) {
  report.read_error = true;
  pc.console.printf("File Error \n");
}

// Header bytes: dropped, but for the time stamp. False at the end of the
// file or after a read error.
bool read_header(State& st, const Platform& pc, IntakeReport& report) {
  uint8_t byte = 0;
  while (st.count < st.startbyte) {
    const ReadResult got = st.f->read_byte(byte);
    if (got == ReadResult::error) report_read_error(pc, report);
    if (got != ReadResult::byte) return false;
    capture_stamp_byte(st, byte);
    st.ch = static_cast<uint8_t>(byte / 4);
    st.count += 1;
    if (stamp_complete(st)) exposure(st, pc, report);
  }
  return true;
}

// The row limit ends the reading where it is reached, before any read
// error the same block met.
void read_pixels(State& st, const Platform& pc, IntakeReport& report,
                 GreyPicture* woven) {
  DataCursor at(st);
  std::array<uint8_t, kBlockBytes> block;
  ReadResult status = ReadResult::byte;
  bool going = true;
  while (going && status == ReadResult::byte) {
    const size_t got = st.f->read_block(block.data(), block.size(), status);
    going = store_block(st, pc, report, at, block.data(), got, woven);
  }
  at.write_back(st);
  if (going && status == ReadResult::error) report_read_error(pc, report);
}

}  // namespace

bool allocate_buffer(State& st, const Platform& pc, IntakeReport& report) {
  st.row = kRowsAllocated;
  st.width = sizeof(pixel_arr);
  st.pixel_arr_1 = zeroed_rows(kRowsAllocated);
  if (st.pixel_arr_1) return true;
  report.ended = {"Insufficient Memory -SYSTEM HALTED"};
  pc.console.printf((*report.ended)[0] + "\n");
  return false;
}

void free_buffer(State& st) { st.pixel_arr_1.reset(); }

void loadpicture(State& st, const Platform& pc, IntakeReport& report,
                 GreyPicture* woven) {
  st.count = 0;
  st.p = 0;
  st.q = 0;
  st.linesum = 0;
  st.lastsum = 0;
  st.c = 0;
  st.counter_shown = 0;
  if (read_header(st, pc, report)) read_pixels(st, pc, report, woven);
  st.f.reset();
}

}  // namespace ccd
