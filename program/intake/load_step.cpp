#include "program/intake/intake.h"

namespace ccd {

void load_step(State& st, const Platform& pc, std::string_view name,
               GreyPicture* woven) {
  st.file_hand = st.f->handle();
  st.file_lgth = st.f->length();
  st.size = st.file_lgth;
  setstartbyte(st, name_telling_kind(pc, name));
  report_kind(st, pc, name);
  allocate_buffer(st, pc);
  size_verdict(st, pc);
  counter_line(st, pc);
  loadpicture(st, pc, woven);
  mean_dev_calc(st);
}

}  // namespace ccd
