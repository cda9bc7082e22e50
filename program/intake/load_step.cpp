#include "program/intake/intake.h"

namespace ccd {
namespace {

// linenum_2 is only set once the row 288 further on is complete.
std::vector<int> bar_rows_of(const State& st) {
  if (st.c == 0) return {};
  if (st.linenum_2 == 0) return {st.linenum_1};
  return {st.linenum_1, st.linenum_2};
}

// What the state holds at the end of loading, into the report.
void take_results(IntakeReport& report, const State& st) {
  report.kind = kind_of_header(st.startbyte);
  report.header = st.startbyte;
  report.size = st.size;
  report.rows = st.p;
  report.bar_rows = bar_rows_of(st);
  report.mean = st.mean;
}

}  // namespace

IntakeReport load_step(State& st, const Platform& pc, std::string_view name,
                       GreyPicture* woven) {
  IntakeReport report;
  keep_filename(st, name);
  start_statistics(st);
  st.file_hand = st.f->handle();
  st.file_lgth = st.f->length();
  st.size = st.file_lgth;
  judge_kind(st, pc, name);
  if (allocate_buffer(st, pc, report)) {
    size_verdict(st, pc, report);
    counter_line(st, pc);
    loadpicture(st, pc, report, woven);
    if (!report.ended) mean_dev_calc(st);
  }
  take_results(report, st);
  return report;
}

}  // namespace ccd
