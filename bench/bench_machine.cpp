/*
 * Builds the fixtures the benchmarks run on: a generated picture goes to a temporary file,
 * load_phase reads it back into a State, and BenchProgram then sets the page and opens the output.
 * count_pixels borrows such a program to learn how much one drawing writes.
 */
#include "bench/bench_machine.h"

#include <stdexcept>
#include <vector>

#include "program/flow/flow.h"
#include "program/views/views.h"
#include "testkit/screen_watch.h"

namespace ccd::bench {

TempPicture::TempPicture(samples::Kind kind)
    : name_(kind == samples::Kind::act ? "ccd0305.act" : "im920305") {
  samples::SampleSettings sample;
  sample.kind = kind;
  sample.length = samples::good_length_long;
  const std::vector<uint8_t> bytes = samples::make_picture(sample);
  length_ = static_cast<uint32_t>(bytes.size());
  dir_.write(name_, bytes);
}

// Throws when the file cannot be opened, so a benchmark never times a load that had no input.
IntakeReport load_phase(State& st, const Platform& pc, const TempPicture& file,
                        GreyPicture* woven) {
  st.f = pc.files.open_binary(file.path());
  if (!st.f) throw std::runtime_error("cannot open " + file.path());
  set_defaults(st);
  return load_step(st, pc, file.name(), woven);
}

BenchProgram::BenchProgram(samples::Kind kind, bool wide) {
  const TempPicture file(kind);
  load_phase(st, machine.pc, file);
  st.g_mode = wide ? kMode800x600 : kMode640x480;
  st.v_mode = wide ? 0x5C : 0x5F;
  st.offset = 0;
  settoppage(st);
  if (wide) set800page(st);
  out.open();
  st.factor = 100;
  st.msgflag = 0;
}

// Only the output is swapped for the counter; the drawing works on prog.st itself, so any change
// it makes there remains afterwards.
int64_t count_pixels(BenchProgram& prog, Drawing drawing) {
  test::Watch counting(prog.st, prog.out);
  System counted{prog.machine.pc, counting, prog.sys.version};
  drawing(prog.st, counted);
  return counting.pixels;
}

}  // namespace ccd::bench
