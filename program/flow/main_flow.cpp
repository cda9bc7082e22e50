#include <utility>
#include <vector>

#include "pc/keyboard/scan_codes.h"
#include "program/commands/commands.h"
#include "program/flow/flow.h"
#include "program/intake/intake.h"
#include "program/views/views.h"

namespace ccd {
namespace {

// Tells the host, if it listens, about the loaded picture: its texts, what
// the program calls it and, if it asked for them, the pixel data as read,
// woven into one picture.
void report_loaded_picture(const IntakeReport& report, const System& sys,
                           const char* name, GreyPicture picture) {
  LoadedPictureSink* sink = sys.pc.picture_sink;
  if (sink == nullptr) return;
  sink->picture_loaded(
      std::move(picture),
      describe_picture(report, name, sys.version.version_line));
  sink->picture_named(name_picture(report, name, sys.version.program));
}

// Tells the host, if it listens, which layout the run draws in.
void report_layout(const State& st, const System& sys) {
  if (sys.pc.picture_sink == nullptr) return;
  sys.pc.picture_sink->layout_chosen(
      {.wide = st.g_mode == kMode800x600,
       .mode_from_config = sys.version.reads_config});
}

// Everything before the graphics screen: the picture is loaded and judged.
void text_phase(State& st, System& sys, int argc, char** argv) {
  const Platform& pc = sys.pc;
  pc.console.clrscr();
  write_banner(pc, sys.version);
  if (argc < 2) {
    write_usage(pc, sys.version);
    pc.exit(1);
  }
  st.f = pc.files.open_binary(argv[1]);
  if (!st.f) {
    pc.console.printf("\nCannot OPEN File ");
    pc.console.printf_chars(argv[1]);
    pc.console.printf(" \n");
    pc.exit(1);
  }
  set_defaults(st);
  read_options(st, argc, argv);
  // The whole picture is kept only when the host wants it.
  const bool keep = pc.picture_sink && pc.picture_sink->wants_pixels();
  GreyPicture picture = keep ? blank_woven_picture() : GreyPicture{};
  const IntakeReport report =
      load_step(st, pc, argv[1], keep ? &picture : nullptr);
  if (report.ended) pc.exit(1);
  report_loaded_picture(report, sys, argv[1], std::move(picture));
  if (sys.version.reads_config) readconfig(st, pc);
  st.offset = 0;
  settoppage(st);
  if (st.g_mode == kMode800x600) set800page(st);
  report_layout(st, sys);
}

// The first views, drawn one after the other without waiting for a key.
void first_views(State& st, System& sys) {
  sys.out.open();
  st.factor = 100;
  st.msgflag = 1;
  if (st.viewflag == 1) normdisp(st, sys);
  if (st.meanflag == 1) fudgedisp(st, sys);
  if (st.msgflagg == 0) st.msgflag = 0;
  packdisp(st, sys);
}

}  // namespace

int run_program(State& st, System& sys, int argc, char** argv) {
  text_phase(st, sys, argc, argv);
  first_views(st, sys);
  do {
    getkeyin(st, sys);
  } while (st.keyin != kEndKey);
  sys.out.close();
  free_buffer(st);
  return sys.version.normal_exit_status;
}

}  // namespace ccd
