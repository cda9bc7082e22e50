// Where the name test takes the kind from, and what the host is told of it.
#include "program/intake/intake.h"

namespace ccd {

// The kind of the own name is handed over as a kind name, so that the
// name test sets the mask of that kind alone, as for a kind given outright.
void judge_kind(State& st, const Platform& pc, std::string_view name) {
  const std::string_view own_name_kind =
      kind_name(kind_of_header(judge_whole_name(own_name(name)).startbyte));
  const bool by_name = pc.kind_name.empty() && !pc.kind_by_own_name;
  std::string_view tested = name;
  if (!pc.kind_name.empty())
    tested = pc.kind_name;
  else if (pc.kind_by_own_name)
    tested = own_name_kind;
  setstartbyte(st, tested);
  if (pc.picture_sink == nullptr) return;
  pc.picture_sink->kind_judged({.name = std::string(name),
                                .kind = kind_name(kind_of_header(st.startbyte)),
                                .by_name = by_name,
                                .name_cut = name.size() > kNameTestLength,
                                .own_name_kind = std::string(own_name_kind)});
}

}  // namespace ccd
