/*
 * Builds the texts of the host's notes as strings; nothing here prints, so the caller picks the
 * stream and the moment. Notes with a list in them share listed, which joins the items into an
 * English phrase.
 */
#include "host/native/host_notes.h"

#include <cstdio>

namespace ccd {

namespace {

// Ends a directory in one slash: "/a" becomes "/a/", while "/" and an empty path stay as they are.
std::string dir_name(const std::filesystem::path& dir) {
  std::string name = dir.string();
  if (!name.empty() && name.back() != '/') name += '/';
  return name;
}

// "A", "A or B", "A, B or C"; or with "and".
std::string listed(const std::vector<std::string>& items,
                   std::string_view last_joint = " or ") {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    // The joint goes before an item, and the last item gets last_joint: for three items, i = 1
    // adds ", " and i = 2 adds " or ". A single item gets none, and an empty list gives an empty
    // text.
    if (i > 0) text += i + 1 == items.size() ? last_joint : ", ";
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

std::string late_options_note(std::string_view program,
                              const std::vector<std::string>& words) {
  std::vector<std::string> quoted;
  for (const std::string& word : words) quoted.push_back("'" + word + "'");
  // Picks singular or plural for both the verb and the pronoun, so the two choices have to agree.
  const bool one = words.size() == 1;
  return std::string(program) + ": note: " + listed(quoted, " and ") +
         (one ? " stands" : " stand") +
         " after the picture file name, so the program took " +
         (one ? "it as one of its words" : "them as its words") +
         "; platform options stand before the file name";
}

std::string no_file_note(std::string_view program) {
  const std::string name(program);
  return "Try '" + name + " --help' for the platform options, or 'man " + name +
         "' for the whole manual.";
}

std::string small_mode_note(std::string_view program, const ModeInfo& mode) {
  char text[256];
  // The program name is cut to 20 characters so that the rest of the note fits in text; snprintf
  // would cut the end otherwise. The std::string copy supplies the terminating zero that a
  // string_view need not have.
  std::snprintf(text, sizeof text,
                "%.20s: note: the 800 layout needs an 800 x 600 video mode, "
                "but special.cfg named mode 0x%02X, %u x %u, so the screen "
                "was cut; the line 'SVGA800x600 5c' in special.cfg gives one",
                std::string(program).c_str(), mode.number, unsigned{mode.width},
                unsigned{mode.height});
  return text;
}

std::string headless_note(std::string_view program, std::string_view no_window,
                          std::string_view no_terminal,
                          std::string_view remedy) {
  std::string note = std::string(program) + ": no window (" +
                     std::string(no_window) + ") and no terminal display (" +
                     std::string(no_terminal) +
                     "), so the run was headless and showed nothing; to see "
                     "the screen, ";
  // Without a remedy the sentence goes straight on to --snapshot, the one advice that is given in
  // every case.
  if (!remedy.empty()) note += std::string(remedy) + ", or ";
  return note + "write it to PNG files with --snapshot=DIR";
}

std::string display_note(std::string_view program, std::string_view note) {
  return std::string(program) + ": note: " + std::string(note);
}

std::string missing_file_note(std::string_view program,
                              const FilePlaces& places) {
  // The places are listed as looked_first, then the current directory, then dirs. With
  // looked_first empty and one directory "/a" the note says "is not in the current directory or
  // /a/".
  std::vector<std::string> where = places.looked_first;
  where.push_back("the current directory");
  for (const std::filesystem::path& dir : places.dirs)
    where.push_back(dir_name(dir));
  return std::string(program) + ": " + places.name + " is not in " +
         listed(where) + what_to_write(places.name);
}

}  // namespace ccd
