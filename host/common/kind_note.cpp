/*
 * Words the note from what the name test found: a guard first drops the cases with nothing to
 * tell, then one sentence is put together from both kinds and the remedy.
 */
#include "host/common/kind_note.h"

namespace ccd {

namespace {

// "an im file", "an act file", "a plain file".
std::string kind_phrase(std::string_view kind) {
  // Any kind but "plain" gets "an", so a new kind that starts with a consonant would need its own
  // case here.
  return std::string(kind == "plain" ? "a " : "an ") + std::string(kind) +
         " file";
}

}  // namespace

std::optional<std::string> long_name_note(std::string_view program,
                                          const KindJudgement& judgement,
                                          KindRemedy remedy) {
  if (!judgement.by_name || !judgement.name_cut ||
      judgement.kind == judgement.own_name_kind)
    return std::nullopt;
  const std::string_view name = judgement.name;
  const std::string_view file = own_name(name);
  // When the last part is the whole name, quoting it again would add nothing.
  const std::string own = file == name
                              ? "the whole name"
                              : "its own name '" + std::string(file) + "'";
  return std::string(program) + ": note: only the first 32 characters of '" +
         judgement.name + "' tell the kind of picture file, and they make it " +
         kind_phrase(judgement.kind) + "; " + own + " would make it " +
         kind_phrase(judgement.own_name_kind) +
         (remedy == KindRemedy::kind_option
              ? ": --kind=" + judgement.own_name_kind +
                    " before the file name reads it as one"
              : ": a name of at most 32 characters reads it as one");
}

}  // namespace ccd
