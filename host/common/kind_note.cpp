/*
 * Runs the program's name test twice, on the full path and on its last part as a whole, and words
 * a note when the two kinds differ.
 */
#include "host/common/kind_note.h"

namespace ccd {

namespace {

// The note's texts spell this number out as 32, so they must change along with it.
constexpr size_t kNameTestLength = 32;

// "an im file", "an act file", "a plain file".
std::string kind_phrase(std::string_view kind) {
  return std::string(kind == "plain" ? "a " : "an ") + std::string(kind) +
         " file";
}

}  // namespace

std::string_view own_name(std::string_view picture_name) {
  // Without a '/' rfind gives npos, and adding 1 wraps it to 0, so the whole name is returned;
  // "a/b.im" gives "b.im", and a name ending in '/' gives an empty view.
  return picture_name.substr(picture_name.rfind('/') + 1);
}

std::string_view own_name_kind(std::string_view picture_name,
                               KindOfName kind_of_name) {
  return kind_of_name(own_name(picture_name), true);
}

std::optional<std::string> long_name_note(std::string_view program,
                                          std::string_view picture_name,
                                          KindOfName kind_of_name,
                                          KindRemedy remedy) {
  // A name of exactly 32 characters gets no note, as the test's limit cuts nothing off it.
  if (picture_name.size() <= kNameTestLength || kind_of_name == nullptr)
    return std::nullopt;
  const std::string_view by_name = kind_of_name(picture_name, false);
  const std::string_view by_own_name =
      own_name_kind(picture_name, kind_of_name);
  if (by_name == by_own_name) return std::nullopt;
  const std::string_view file = own_name(picture_name);
  // Equal only when the path has no '/'; quoting the name again would then repeat it.
  const std::string own = file == picture_name
                              ? "the whole name"
                              : "its own name '" + std::string(file) + "'";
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
