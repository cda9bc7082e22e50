#include "pc/console/format.h"
#include "program/flow/flow.h"

namespace ccd {

// The statistics are started where the picture is taken in (load_step).
void set_defaults(State& st) {
  st.editflag = 0;
  st.blank = 0;
  st.g_mode = kMode640x480;
  st.mask = 0;
  st.viewflag = 0;
  st.meanflag = 1;
}

// Words 2 to 6 of the command line, compared without regard to case;
// anything else is ignored.
void read_options(State& st, int argc, char** argv) {
  for (int i = 2; i < argc && i <= 6; ++i) {
    if (equals_ignoring_case(argv[i], "800")) st.g_mode = kMode800x600;
    if (equals_ignoring_case(argv[i], "view")) st.viewflag = 1;
    if (equals_ignoring_case(argv[i], "nomean")) st.meanflag = 0;
    if (equals_ignoring_case(argv[i], "nomsg")) st.msgflagg = 1;
  }
}

}  // namespace ccd
