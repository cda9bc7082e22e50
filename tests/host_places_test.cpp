// Where the host finds the files the programs expect in the current
// directory, the notes it adds on standard error, and snapshot folders
// that already hold an earlier run's screens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/common/kind_note.h"
#include "host/native/host_files.h"
#include "host/native/host_notes.h"
#include "host/native/search_places.h"
#include "host/native/searching_files.h"
#include "program/flow/programs.h"
#include "testkit/host_run.h"
#include "testkit/recording_sink.h"
#include "testkit/temp_dir.h"
#include "testkit/test_pc.h"

namespace ccd {
namespace {

namespace fs = std::filesystem;
using test::HostRun;
using test::InTempDir;
using test::run_headless;

const HostInfo kInfo{"ccdpic5", "ccdpic5 version 5.1"};

// The whole text of a file opened through the file system; nullopt when
// it does not open.
std::optional<std::string> text_of(FileSystem& files, const std::string& name) {
  const std::unique_ptr<ByteFile> file = files.open_text(name);
  if (!file) return std::nullopt;
  std::string text;
  uint8_t byte = 0;
  // A read error ends the text just as the end of the file does; only a file that did not open
  // gives nullopt.
  while (file->read_byte(byte) == ReadResult::byte)
    text.push_back(static_cast<char>(byte));
  return text;
}

void write_file(const fs::path& path, const std::string& text) {
  // A bare name such as special.cfg has an empty parent path, which is no directory to create.
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(SearchPlaces, ConfigDirectoryFollowsXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    fs::path wanted;
  };
  // A null pointer stands for a variable that is not set and counts the same as an empty one. With
  // neither a usable XDG value nor a home, the result is an empty path.
  const Case cases[] = {
      {"/x/conf", "/home/u", "/x/conf/ccdpic"},
      {nullptr, "/home/u", "/home/u/.config/ccdpic"},
      {"", "/home/u", "/home/u/.config/ccdpic"},
      // A relative XDG_CONFIG_HOME is not to be used.
      {"conf", "/home/u", "/home/u/.config/ccdpic"},
      {"/x/conf", nullptr, "/x/conf/ccdpic"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(user_config_dir(c.xdg, c.home), c.wanted)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(SearchPlaces, SystemConfigDirectoriesFollowXdgRules) {
  struct Case {
    const char* value;
    std::vector<fs::path> wanted;
  };
  // The default comes in only when no usable entry is left: "rel" alone falls back to /etc/xdg,
  // while "rel::/a:" still has /a and so does without it.
  const Case cases[] = {
      {nullptr, {"/etc/xdg/ccdpic"}},
      {"", {"/etc/xdg/ccdpic"}},
      {"/a:/b/c", {"/a/ccdpic", "/b/c/ccdpic"}},
      // Relative and empty entries are not to be used.
      {"rel::/a:", {"/a/ccdpic"}},
      {"rel", {"/etc/xdg/ccdpic"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(system_config_dirs(c.value), c.wanted)
        << (c.value ? c.value : "(unset)");
}

TEST(SearchPlaces, SpecialCfgAfterTheUsersConfigInTheSystemsThenTheData) {
  const SearchPlaces places{"/h/.config/ccdpic",
                            {"/etc/xdg/ccdpic", "/x/ccdpic"},
                            {"/usr/share/ccdpic"}};
  const std::vector<FilePlaces> table = program_file_places(places);
  // Stops the test here if the table is short, since the lines below index both entries.
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].name, "special.cfg");
  EXPECT_EQ(table[0].dirs,
            (std::vector<fs::path>{"/h/.config/ccdpic", "/etc/xdg/ccdpic",
                                   "/x/ccdpic", "/usr/share/ccdpic"}));
  EXPECT_EQ(table[1].name, "SVGA256.BGI");
  // The driver is program data and no setting, so neither the user's nor the system's
  // configuration directories are searched for it.
  EXPECT_EQ(table[1].dirs, std::vector<fs::path>{"/usr/share/ccdpic"});
  // Without a home the system's places remain.
  EXPECT_EQ(program_file_places({{}, {"/etc/xdg/ccdpic"}, {}})[0].dirs,
            std::vector<fs::path>{"/etc/xdg/ccdpic"});
}

TEST(SearchPlaces, DataDirectoryNextToTheProgramComesFirst) {
  // The test creates nothing under /opt/c, so the first directory has to be worked out from the
  // program's path.
  const std::vector<fs::path> dirs = installed_data_dirs("/opt/c/bin/ccdpic4");
  ASSERT_FALSE(dirs.empty());
  EXPECT_EQ(dirs.front().filename(), "ccdpic");
  EXPECT_TRUE(dirs.front().string().starts_with("/opt/c/")) << dirs.front();
  // Without a known program place only the configured one is left, once.
  EXPECT_EQ(installed_data_dirs({}).size(), 1u);
  // A program placed in the configured directory itself: the place next to it is added in front
  // and the configured one is kept, which makes 1 + 1 = 2.
  EXPECT_EQ(installed_data_dirs(installed_data_dirs({}).front() / "x").size(),
            installed_data_dirs({}).size() + 1);
}

// special.cfg in the current directory, in the configuration directory,
// or shadowed by something of its name that cannot be read.
TEST(SearchingFiles, CurrentDirectoryFirstThenThePlacesOfTheName) {
  struct Case {
    const char* what;
    bool here, there, here_is_dir;
    bool found;
    std::string text;
    int notes;
  };
  // The third row is the one to keep in mind: a directory named special.cfg here hides the good
  // file in the configuration directory. The open fails, and no note is given, because the name is
  // not missing here.
  const Case cases[] = {
      {"here and there", true, true, false, true, "here", 0},
      {"there only", false, true, false, true, "there", 0},
      {"a directory here", false, true, true, false, "", 0},
      {"nowhere", false, false, false, false, "", 1},
  };
  for (const Case& c : cases) {
    InTempDir work;
    // Made by write_file only in the rows with a file there; in the others the search meets a
    // directory that does not exist.
    const fs::path config = work.path() / "home" / "ccdpic";
    if (c.here) write_file("special.cfg", "here");
    if (c.here_is_dir) fs::create_directory("special.cfg");
    if (c.there) write_file(config / "special.cfg", "there");
    HostFileSystem host;
    int notes = 0;
    std::vector<fs::path> noted_dirs;
    // An entry holds the name, the places named before the current directory in a note, here none,
    // and the places searched after it. The callback is run when the file is in none of them.
    SearchingFileSystem files(host, {{"special.cfg", {}, {config}}},
                              [&](const FilePlaces& places) {
                                ++notes;
                                noted_dirs = places.dirs;
                              });
    // One open for each row, so a count of 1 also shows that the note is not repeated within a
    // single search.
    const std::optional<std::string> text = text_of(files, "special.cfg");
    EXPECT_EQ(text.has_value(), c.found) << c.what;
    // Rows that find nothing have an empty text, so value_or lets all rows share this check.
    EXPECT_EQ(text.value_or(""), c.text) << c.what;
    EXPECT_EQ(notes, c.notes) << c.what;
    if (notes > 0) {
      EXPECT_EQ(noted_dirs, std::vector<fs::path>{config});
    }
  }
}

TEST(SearchingFiles, OtherNamesAreLookedForHereOnly) {
  InTempDir work;
  // The file does exist in a directory of the table, but that directory is listed for special.cfg
  // alone. A search that used it for other names would find "x".
  write_file(work.path() / "data" / "other.txt", "x");
  HostFileSystem host;
  int notes = 0;
  SearchingFileSystem files(host, {{"special.cfg", {}, {work.path() / "data"}}},
                            [&](const FilePlaces&) { ++notes; });
  EXPECT_EQ(text_of(files, "other.txt"), std::nullopt);
  EXPECT_EQ(files.open_binary("other.txt"), nullptr);
  // A name without an entry in the table fails quietly, by either way of opening.
  EXPECT_EQ(notes, 0);
}

// Working out the places looks at the program's path and several
// directories, so it waits until a file is missing here.
TEST(SearchingFiles, PlacesAreWorkedOutOnlyForAFileMissingHere) {
  InTempDir work;
  write_file("special.cfg", "here");
  write_file(work.path() / "data" / "SVGA256.BGI", "there");
  HostFileSystem host;
  int asked = 0;
  // The table is given as a function here, and the count shows when it is called.
  SearchingFileSystem files(host, SearchingFileSystem::TableSource([&] {
                              ++asked;
                              return std::vector<FilePlaces>{
                                  {"special.cfg", {}, {}},
                                  {"SVGA256.BGI", {}, {work.path() / "data"}}};
                            }),
                            nullptr);
  EXPECT_EQ(text_of(files, "special.cfg"), "here");
  EXPECT_NE(files.open_binary("special.cfg"), nullptr);
  // Two opens, one as text and one as binary, were both met from the current directory, so the
  // table was not needed.
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(text_of(files, "SVGA256.BGI"), "there");
  EXPECT_EQ(text_of(files, "SVGA256.BGI"), "there");
  // Two searches beyond the current directory but one call: the table is kept after its first use.
  EXPECT_EQ(asked, 1);
}

TEST(HostNotes, TheLinesAUserSees) {
  // Only special.cfg gets the words on what it should hold, since a user can write that file by
  // hand.
  EXPECT_EQ(
      missing_file_note("ccdpic5", {"special.cfg", {}, {"/h/.config/ccdpic"}}),
      "ccdpic5: special.cfg is not in the current directory or "
      "/h/.config/ccdpic/; it holds a name and the video mode in "
      "hexadecimal, for instance the line 'VGA640x480 5f'");
  // Places are joined by commas with "or" before the last. Each directory ends in one slash:
  // /opt/share/ccdpic gains one, /usr/x/ keeps its own.
  EXPECT_EQ(missing_file_note("ccdpic4", {"SVGA256.BGI",
                                          {"SVGA256/"},
                                          {"/opt/share/ccdpic", "/usr/x/"}}),
            "ccdpic4: SVGA256.BGI is not in SVGA256/, the current directory, "
            "/opt/share/ccdpic/ or /usr/x/");
}

// A picture file with the special.cfg of a 640 x 480 screen beside it,
// so that a run's only note is the one looked at.
void write_picture(const fs::path& path) {
  write_file("special.cfg", "VGA640x480 5f\n");
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << std::string(5000, '\x40');
}

// The note as a real run tells it, from what the program told of its name
// test: the kind the first 32 characters gave and the one the file's own
// name would, when they differ.
TEST(HostNotes, LongNameNoteSaysWhichKindAndHowToChooseIt) {
  struct Case {
    std::string name;
    std::string note;  // all of standard error
  };
  const Case cases[] = {
      {"ccd92.act", ""},
      {"pictures/of/the/second/pass/ccd92.act",
       "ccdpic5: note: only the first 32 characters of "
       "'pictures/of/the/second/pass/ccd92.act' tell the kind of picture "
       "file, and they make it a plain file; its own name 'ccd92.act' would "
       "make it an act file: --kind=act before the file name reads it as "
       "one\n"},
      {"pictures/of/the/second/pass/xy/im920305",
       "ccdpic5: note: only the first 32 characters of "
       "'pictures/of/the/second/pass/xy/im920305' tell the kind of picture "
       "file, and they make it a plain file; its own name 'im920305' would "
       "make it an im file: --kind=im before the file name reads it as "
       "one\n"},
      // A long name of its own: the whole of it would tell the act kind.
      {"uosat-ccd-picture-of-the-second-pass.act",
       "ccdpic5: note: only the first 32 characters of "
       "'uosat-ccd-picture-of-the-second-pass.act' tell the kind of picture "
       "file, and they make it a plain file; the whole name would make it an "
       "act file: --kind=act before the file name reads it as one\n"},
      // Both tests agree: nothing to note.
      {"pictures/of/the/second/pass/x/ccd99", ""},
      {"pictures/of/the/second/pass/im920305", ""},
      // A directory of the im kind within the first 32 counts for the name.
      {"pics/im/a/long/way/down/there/ccd99",
       "ccdpic5: note: only the first 32 characters of "
       "'pics/im/a/long/way/down/there/ccd99' tell the kind of picture file, "
       "and they make it an im file; its own name 'ccd99' would make it a "
       "plain file: --kind=plain before the file name reads it as one\n"},
  };
  for (const Case& c : cases) {
    InTempDir work;
    write_picture(c.name);
    const HostRun run =
        run_headless(kInfo, run_ccdpic5, {.program_args = {c.name}});
    EXPECT_EQ(run.errors, c.note) << c.name;
  }
}

// The page has no options: a shorter name is what helps there. The note
// is written from what the program tells.
TEST(HostNotes, LongNameNoteInThePageNamesAShorterName) {
  test::RecordingSink told;
  test::TestProgram prog;
  prog.machine.pc.picture_sink = &told;
  const std::string name = "uosat-ccd-picture-of-the-second-pass.act";
  prog.machine.files.binary[name] = {std::vector<uint8_t>(5000, 0x40),
                                     std::nullopt};
  prog.run({name});
  ASSERT_FALSE(told.kinds.empty());
  EXPECT_EQ(
      long_name_note("ccdpic5", told.kinds.back(), KindRemedy::shorter_name),
      "ccdpic5: note: only the first 32 characters of "
      "'uosat-ccd-picture-of-the-second-pass.act' tell the kind of "
      "picture file, and they make it a plain file; the whole name "
      "would make it an act file: a name of at most 32 characters "
      "reads it as one");
}

// A kind given, or the own name's kind asked for with --kind=name, is the
// kind the program reads the file as, and leaves nothing to note; the
// own name's kind is judged by the program, however long the path.
TEST(HostNotes, LongNameIsNotNotedWhenTheKindIsGiven) {
  InTempDir work;
  const std::string name = "pictures/of/the/second/pass/ccd92.act";
  write_picture(name);
  std::string kind_seen = "unset";
  bool by_own_name = false;
  const auto entry = [&](int argc, char** argv, Platform& pc) {
    kind_seen = pc.kind_name;
    by_own_name = pc.kind_by_own_name;
    return run_ccdpic5(argc, argv, pc);
  };
  const HostRun by_name = run_headless(kInfo, entry, {.program_args = {name}});
  EXPECT_NE(by_name.errors.find("note: only the first 32"), std::string::npos);
  EXPECT_NE(by_name.plain_console.find("Row Count is"), std::string::npos);
  EXPECT_EQ(kind_seen, "");
  EXPECT_FALSE(by_own_name);
  for (const char* kind : {"im", "act", "plain"}) {
    const HostRun given =
        run_headless(kInfo, entry,
                     {.program_args = {name},
                      .more_options = {std::string("--kind=") + kind}});
    EXPECT_EQ(given.errors, "") << kind;
    EXPECT_EQ(kind_seen, kind);
    EXPECT_FALSE(by_own_name);
  }
  const HostRun own = run_headless(
      kInfo, entry, {.program_args = {name}, .more_options = {"--kind=name"}});
  EXPECT_EQ(own.errors, "");
  EXPECT_EQ(kind_seen, "");
  EXPECT_TRUE(by_own_name);
}

// The 800 layout in the 640 x 480 mode of special.cfg: said after the run,
// as the program told the layout; the 800 x 600 mode leaves nothing to say.
TEST(HostNotes, The800LayoutInASmallModeIsNoted) {
  InTempDir work;
  write_picture("ccd99");
  const HostRun small =
      run_headless(kInfo, run_ccdpic5, {.program_args = {"ccd99", "800"}});
  EXPECT_EQ(small.errors,
            "ccdpic5: note: the 800 layout needs an 800 x 600 video mode, but "
            "special.cfg named mode 0x5F, 640 x 480, so the screen was cut; "
            "the line 'SVGA800x600 5c' in special.cfg gives one\n");
  // The sixth word after the file name is not read: no 800 layout.
  const HostRun late =
      run_headless(kInfo, run_ccdpic5,
                   {.program_args = {"ccd99", "a", "b", "c", "d", "e", "800"}});
  EXPECT_EQ(late.errors, "");
  write_file("special.cfg", "SVGA800x600 5c\n");
  const HostRun large =
      run_headless(kInfo, run_ccdpic5, {.program_args = {"ccd99", "800"}});
  EXPECT_EQ(large.errors, "");
}

// A second run into the same folder would leave a series that mixes two
// runs' screens: it is refused before the program starts.
TEST(SnapshotFolder, HoldingSnapshotsIsRefused) {
  InTempDir work;
  // Sets a mode and asks for two keys, though the first run below supplies only one. The 1 it
  // returns is the status a completed run shows.
  auto draw = [](int, char**, Platform& pc) {
    pc.video.set_mode(0x13);
    pc.keyboard.read_key();
    pc.keyboard.read_key();
    return 1;
  };
  const HostRun first =
      run_headless(kInfo, draw, {.keys = "x", .snapshot_dir = "shots"});
  // The later checks rely on this count: the refusal names 000.png to 001.png, and both are
  // removed by name at the end.
  ASSERT_EQ(first.snapshots.size(), 2u);
  // Kept to show later that the refused run did not write the file again.
  const auto written = fs::last_write_time("shots/000.png");

  bool ran = false;
  // The comma expression sets the flag and then returns 1, so a run that got as far as the program
  // would show in both ran and the status.
  const HostRun second =
      run_headless(kInfo, [&](int, char**, Platform&) { return ran = true, 1; },
                   {.snapshot_dir = "shots"});
  // 2 stands apart from the 1 that both entry functions return, so it can only come from the
  // host's refusal.
  EXPECT_EQ(second.status, 2);
  EXPECT_FALSE(ran);
  EXPECT_EQ(second.errors,
            "ccdpic5: option '--snapshot': the directory 'shots' already "
            "holds snapshots (000.png to 001.png); remove them or choose "
            "another directory\nTry 'ccdpic5 --help'.\n");
  EXPECT_EQ(fs::last_write_time("shots/000.png"), written);

  // Other files do not stand in the way.
  fs::remove("shots/000.png");
  // Both earlier snapshots have to go, as one left behind would be reason enough to refuse.
  fs::remove("shots/001.png");
  write_file("shots/notes.txt", "x");
  // A number and .png, but with two digits where snapshots have three, so it does not count as
  // one.
  write_file("shots/12.png", "x");
  // 1 is what draw returns, so the program was run in spite of the two files.
  EXPECT_EQ(run_headless(kInfo, draw, {.snapshot_dir = "shots"}).status, 1);
}

}  // namespace
}  // namespace ccd
