// Where the name test takes the kind from, and what the host is told of it.
#include "program/intake/intake.h"

namespace ccd {
namespace {

std::string_view kind_of(const NameVerdict& verdict) {
  return kind_name(kind_of_header(verdict.startbyte));
}

}  // namespace

// The kind of the own name is handed over as a kind name, so that the
// name test sets the mask of that kind alone, as for a kind given outright.
std::string_view name_telling_kind(const Platform& pc, std::string_view name) {
  if (!pc.kind_name.empty()) return pc.kind_name;
  if (pc.kind_by_own_name) return kind_of(judge_whole_name(own_name(name)));
  return name;
}

void report_kind(const State& st, const Platform& pc, std::string_view name) {
  if (pc.picture_sink == nullptr) return;
  pc.picture_sink->kind_judged(
      {.name = std::string(name),
       .kind = kind_name(kind_of_header(st.startbyte)),
       .by_name = pc.kind_name.empty() && !pc.kind_by_own_name,
       .name_cut = name.size() > kNameTestLength,
       .own_name_kind =
           std::string(kind_of(judge_whole_name(own_name(name))))});
}

}  // namespace ccd
