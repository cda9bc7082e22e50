#include "host/common/kind_note.h"

namespace ccd {

namespace {

constexpr size_t kNameTestLength = 32;

// "an im file", "an act file", "a plain file".
std::string kind_phrase(std::string_view kind) {
  return std::string(kind == "plain" ? "a " : "an ") + std::string(kind) +
         " file";
}

}  // namespace

std::optional<std::string> long_name_note(
    std::string_view program, std::string_view picture_name,
    std::string_view (*kind_of_name)(std::string_view name, bool whole),
    KindRemedy remedy) {
  if (picture_name.size() <= kNameTestLength || kind_of_name == nullptr)
    return std::nullopt;
  const std::string_view own_name =
      picture_name.substr(picture_name.rfind('/') + 1);
  const std::string_view by_name = kind_of_name(picture_name, false);
  const std::string_view by_own_name = kind_of_name(own_name, true);
  if (by_name == by_own_name) return std::nullopt;
  const std::string own = own_name == picture_name
                              ? "the whole name"
                              : "its own name '" + std::string(own_name) + "'";
  return std::string(program) + ": note: only the first 32 characters of '" +
         std::string(picture_name) +
         "' tell the kind of picture file, and they make it " +
         kind_phrase(by_name) + "; " + own + " would make it " +
         kind_phrase(by_own_name) +
         (remedy == KindRemedy::kind_option
              ? ": --kind=" + std::string(by_own_name) +
                    " before the file name reads it as one"
              : ": a name of at most 32 characters reads it as one");
}

}  // namespace ccd
