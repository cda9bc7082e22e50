// The folders on the way to a file that is written, walked one part at a
// time: what each kind of name opens, what fails and why, and which links
// of other users are followed (as root, which can give a link away).
#include "picture_files/folder_walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testkit/temp_dir.h"

namespace ccd::test {
namespace {

namespace fs = std::filesystem;

// A user id no file here belongs to.
constexpr uid_t kOtherUser = 61234;

bool same_folder(int fd, const fs::path& path) {
  struct stat opened {
  }, named{};
  return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// d/a/b, d/file, and links to them of every kind of text.
void make_places(const fs::path& d) {
  fs::create_directories(d / "a" / "b");
  fs::create_directories(d / "sub");
  std::ofstream(d / "file") << "x";
  fs::create_symlink("a", d / "la");
  fs::create_symlink("../a/b", d / "sub" / "lb");  // from sub, not from d
  fs::create_symlink("la", d / "chain");
  fs::create_symlink(d / "a", d / "absolute");
  fs::create_symlink("loop", d / "loop");
}

TEST(FolderWalk, OpensEachKindOfNameWhereTheKernelWould) {
  struct Case {
    const char* path;
    MissingFolder missing;
    const char* opened;  // relative to d; nullptr: a failure
    const char* reason;  // part of the failure's reason
    bool found_missing;
  };
  const Case cases[] = {
      {"a/b", MissingFolder::fails, "a/b", nullptr, false},
      {"./a//b/", MissingFolder::fails, "a/b", nullptr, false},
      {"la/b", MissingFolder::fails, "a/b", nullptr, false},
      // A relative text goes on from the link's own folder.
      {"sub/lb", MissingFolder::fails, "a/b", nullptr, false},
      // ".." after a link is the parent of where the link led.
      {"sub/lb/..", MissingFolder::fails, "a", nullptr, false},
      {"chain/b", MissingFolder::fails, "a/b", nullptr, false},
      {"absolute/b", MissingFolder::fails, "a/b", nullptr, false},
      {"", MissingFolder::fails, ".", nullptr, false},
      {"missing/x", MissingFolder::fails, nullptr, "No such file", true},
      {"la/missing", MissingFolder::fails, nullptr, "No such file", true},
      {"file/x", MissingFolder::fails, nullptr, "Not a directory", false},
      {"loop/x", MissingFolder::fails, nullptr, "Too many levels", false},
      {"new/deeper", MissingFolder::made, "new/deeper", nullptr, false},
      // Made where the link leads, never beside the link.
      {"chain/made", MissingFolder::made, "a/made", nullptr, false},
      {"file/x", MissingFolder::made, nullptr, "Not a directory", false},
  };
  TempDir dir;
  make_places(dir.path());
  const OwnedFd from(::open(dir.path().c_str(), O_PATH | O_DIRECTORY));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FolderWalk walk(c.missing);
    const Outcome<OwnedFd> opened = walk.open(from.get(), c.path);
    EXPECT_EQ(walk.found_missing(), c.found_missing);
    if (c.opened == nullptr) {
      ASSERT_FALSE(opened);
      EXPECT_NE(opened.reason().find(c.reason), std::string::npos)
          << opened.reason();
      continue;
    }
    ASSERT_TRUE(opened) << opened.reason();
    EXPECT_TRUE(same_folder(opened->get(), dir.path() / c.opened));
  }
  EXPECT_FALSE(fs::exists(dir.path() / "made"));
  EXPECT_FALSE(fs::exists(dir.path() / "file" / "x"));
}

TEST(FolderWalk, FollowsFortyLinksInAllAndNoMore) {
  TempDir dir;
  fs::create_directory(dir.path() / "end");
  for (int i = 0; i < 41; ++i)
    fs::create_symlink(i == 0 ? "end" : "l" + std::to_string(i - 1),
                       dir.path() / ("l" + std::to_string(i)));
  const OwnedFd from(::open(dir.path().c_str(), O_PATH | O_DIRECTORY));
  FolderWalk walk;
  const Outcome<OwnedFd> forty = walk.open(from.get(), "l39");
  ASSERT_TRUE(forty) << forty.reason();
  EXPECT_TRUE(same_folder(forty->get(), dir.path() / "end"));
  EXPECT_FALSE(FolderWalk().open(from.get(), "l40"));
  // The count goes on over every folder one walk opens.
  EXPECT_FALSE(walk.open(from.get(), "l0"));
}

TEST(FolderWalk, RefusesAnotherUsersLinkEvenInThatUsersFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link away";
  TempDir dir;
  fs::create_directories(dir.path() / "mine");
  fs::create_directories(dir.path() / "theirs");
  fs::create_symlink(dir.path() / "mine", dir.path() / "planted");
  fs::create_symlink(dir.path() / "mine", dir.path() / "theirs" / "own");
  for (const char* link : {"planted", "theirs/own", "theirs"})
    ASSERT_EQ(::lchown((dir.path() / link).c_str(), kOtherUser, kOtherUser), 0);
  ::chmod(dir.path().c_str(), 01777);  // a sticky folder open to all
  const OwnedFd from(::open(dir.path().c_str(), O_PATH | O_DIRECTORY));
  const Outcome<OwnedFd> planted =
      FolderWalk(MissingFolder::made).open(from.get(), "planted/new");
  ASSERT_FALSE(planted);
  EXPECT_EQ(planted.reason(),
            std::string("the link 'planted' ") + kLinkNotFollowed);
  EXPECT_FALSE(fs::exists(dir.path() / "mine" / "new"));
  // A folder of the planter's own, as one made in /tmp, trusts nothing more.
  const Outcome<OwnedFd> own = FolderWalk().open(from.get(), "theirs/own");
  ASSERT_FALSE(own);
  EXPECT_EQ(own.reason(), std::string("the link 'own' ") + kLinkNotFollowed);
}

}  // namespace
}  // namespace ccd::test
