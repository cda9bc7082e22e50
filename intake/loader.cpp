#include <new>

#include "intake/intake.h"
#include "platform/files/byte_file.h"

namespace ccd {
namespace {

// Header bytes that carry the time stamp, counted from its first byte.
constexpr uint32_t kStampBytes = 10;
constexpr uint32_t kActStampStart = 80;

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

// One pixel of the data: stored, counted into the statistics and the row
// sum; a complete row goes to the bar detection, and the short row 288 ends
// after 355 pixels.
void store_pixel(State& st) {
  pixel_arr& line = st.at(st.p);
  line.number = st.p;
  line.pixels[st.q] = st.ch;
  mean_dev(st, st.ch);
  st.linesum = static_cast<uint16_t>(st.linesum + st.ch);
  const auto q = static_cast<int16_t>(st.q + 1);
  st.q = q;
  if (q == kRowPixels) {
    row_end_check(st);
    st.q = 0;
    st.p += 1;
    st.lastsum = st.linesum;
    st.linesum = 0;
    return;  // a full row cannot also be the end of the short row
  }
  if (st.p == kShortRow && q == kShortRowPixels) {
    st.q = 0;
    st.p += 1;
    st.linesum = 0;
  }
}

}  // namespace

void allocate_buffer(State& st, const Platform& pc) {
  st.row = kRowsAllocated;
  st.width = sizeof(pixel_arr);
  st.pixel_arr_1.reset(new (std::nothrow) pixel_arr[kRowsAllocated]());
  if (!st.pixel_arr_1) {
    pc.console.printf("Insufficient Memory -SYSTEM HALTED\n");
    pc.exit(1);
  }
}

void free_buffer(State& st) { st.pixel_arr_1.reset(); }

void loadpicture(State& st, const Platform& pc) {
  st.count = 0;
  st.p = 0;
  st.q = 0;
  st.linesum = 0;
  st.lastsum = 0;
  st.c = 0;
  st.counter_shown = 0;
  uint8_t byte = 0;
  for (;;) {
    const ReadResult got = st.f->read_byte(byte);
    if (got == ReadResult::error) {
      pc.console.printf("File Error \n");
      break;
    }
    if (got == ReadResult::end_of_file) break;
    capture_stamp_byte(st, byte);
    st.ch = static_cast<uint8_t>(byte / 4);
    st.count += 1;
    if (stamp_complete(st)) exposure(st, pc);
    if (st.count > st.startbyte) store_pixel(st);
    // The counter and the row limit can only change when a row ends.
    if (st.p != st.counter_shown) counter_update(st, pc);
  }
  st.f.reset();
}

}  // namespace ccd
