#include "host/native/host_notes.h"

namespace ccd {

namespace {

constexpr size_t kNameTestLength = 32;

std::string dir_name(const std::filesystem::path& dir) {
  std::string name = dir.string();
  if (!name.empty() && name.back() != '/') name += '/';
  return name;
}

// "A", "A or B", "A, B or C".
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " or " : ", ";
    text += items[i];
  }
  return text;
}

// What a file of the table holds, for a user who has to write one.
std::string what_to_write(const std::string& name) {
  if (name == "special.cfg")
    return "; it holds a name and the video mode in hexadecimal, for "
           "instance the line 'VGA640x480 5f'";
  return {};
}

}  // namespace

std::optional<std::string> long_name_note(std::string_view program,
                                          std::string_view picture_name) {
  if (picture_name.size() <= kNameTestLength) return std::nullopt;
  return std::string(program) + ": note: only the first 32 characters of '" +
         std::string(picture_name) +
         "' tell the kind of picture file (im, act or plain)";
}

std::string headless_note(std::string_view program) {
  return std::string(program) +
         ": no window or terminal to show the screen on, so the run was "
         "headless and showed nothing; to see the screen, write it to PNG "
         "files with --snapshot=DIR, or run in a terminal or where a window "
         "can open";
}

std::string missing_file_note(std::string_view program,
                              const FilePlaces& places) {
  std::vector<std::string> where = places.looked_first;
  where.push_back("the current directory");
  for (const std::filesystem::path& dir : places.dirs)
    where.push_back(dir_name(dir));
  return std::string(program) + ": " + places.name + " is not in " +
         listed(where) + what_to_write(places.name);
}

}  // namespace ccd
