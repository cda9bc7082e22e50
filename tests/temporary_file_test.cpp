// The hidden temporary file a picture is written to before it is put in
// place: its name, how it is put in place, and that an ending signal
// removes it, in a child process that the signal ends.
#include "host/picture_files/temporary_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/picture_files/owned_fd.h"
#include "testkit/temp_dir.h"

namespace ccd::test {
namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kBytes = {'p', 'i', 'c'};

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

OwnedFd open_dir(const fs::path& dir) {
  return OwnedFd(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

TEST(TemporaryFile, NameIsHiddenAndFitsBesideAnyName) {
  const std::string pid = std::to_string(::getpid());
  EXPECT_EQ(temporary_name("out.png", 3), ".out.png." + pid + ".3.tmp");
  for (const size_t length : {200, 250, 255}) {
    SCOPED_TRACE(length);
    const std::string name = temporary_name(std::string(length, 'n'), 99);
    EXPECT_LE(name.size(), size_t{NAME_MAX});
    EXPECT_TRUE(name.starts_with(".nnn"));
    EXPECT_TRUE(name.ends_with("." + pid + ".99.tmp"));
  }
}

TEST(TemporaryFile, LinkKeepsATakenNameAndRenameReplacesALinkAsALink) {
  TempDir dir;
  const OwnedFd dir_fd = open_dir(dir.path());
  dir.write("sentinel", {'m', 'i', 'n', 'e'});
  fs::create_symlink("sentinel", dir.path() / "taken.png");
  {
    auto file = TemporaryFile::write(dir_fd.get(), "taken.png", kBytes);
    ASSERT_TRUE(file) << file.reason();
    const Outcome<bool> linked = (*file)->link_to("taken.png");
    ASSERT_TRUE(linked) << linked.reason();
    EXPECT_FALSE(*linked);
    const Outcome<bool> free = (*file)->link_to("free.png");
    ASSERT_TRUE(free && *free);
  }
  EXPECT_EQ(read_whole(dir.path() / "free.png"), "pic");
  {
    auto file = TemporaryFile::write(dir_fd.get(), "taken.png", kBytes);
    ASSERT_TRUE(file);
    const Done renamed = (*file)->rename_to("taken.png");
    EXPECT_TRUE(renamed) << renamed.reason();
  }
  EXPECT_FALSE(fs::is_symlink(dir.path() / "taken.png"));
  EXPECT_EQ(read_whole(dir.path() / "taken.png"), "pic");
  EXPECT_EQ(read_whole(dir.path() / "sentinel"), "mine");
  EXPECT_EQ(names_in(dir.path()),
            (std::vector<std::string>{"free.png", "sentinel", "taken.png"}));
}

TEST(TemporaryFile, GoesWhenNotPutInPlaceAndKeepsTheModeAsked) {
  TempDir dir;
  const OwnedFd dir_fd = open_dir(dir.path());
  {
    auto file = TemporaryFile::write(dir_fd.get(), "x.png", kBytes, 0600);
    ASSERT_TRUE(file);
    const fs::path written = dir.path() / (*file)->name();
    EXPECT_EQ(fs::status(written).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// What a child process does with its signal before the temporary file is
// made, and how it is to end.
enum class Before { nothing, ignore, own_handler };

void exit_three(int) { ::_exit(3); }

// In a child: a temporary file, then the signal; the file is put in place
// if the process lives on. Returns the child's wait status.
int signal_while_written(const fs::path& dir, int signal_number,
                         Before before) {
  const pid_t child = ::fork();
  if (child != 0) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  }
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  if (before == Before::ignore) std::signal(signal_number, SIG_IGN);
  if (before == Before::own_handler) std::signal(signal_number, exit_three);
  const OwnedFd dir_fd = open_dir(dir);
  auto file = TemporaryFile::write(dir_fd.get(), "x.png", kBytes);
  if (!file) ::_exit(10);
  ::raise(signal_number);
  const Outcome<bool> linked = (*file)->link_to("x.png");
  ::_exit(linked && *linked ? 0 : 11);
}

TEST(TemporaryFile, EndingSignalsRemoveItAndTakeTheirCourse) {
  struct Case {
    int signal_number;
    Before before;
    int exit_status;  // -1: ended by the signal
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {SIGINT, Before::nothing, -1, {}},
      {SIGTERM, Before::nothing, -1, {}},
      {SIGHUP, Before::nothing, -1, {}},
      {SIGQUIT, Before::nothing, -1, {}},
      // An ignored signal changes nothing: the file is put in place.
      {SIGHUP, Before::ignore, 0, {"x.png"}},
      // An earlier handler (the terminal's guard, say) runs after the
      // file has gone.
      {SIGTERM, Before::own_handler, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::strsignal(c.signal_number));
    SCOPED_TRACE(static_cast<int>(c.before));
    TempDir dir;
    const int status =
        signal_while_written(dir.path(), c.signal_number, c.before);
    if (c.exit_status < 0) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.signal_number);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), c.exit_status);
    }
    EXPECT_EQ(names_in(dir.path()), c.left);
  }
}

// Once the file is in place, the signals are as they were.
TEST(TemporaryFile, SignalsAreGivenBackOncePutInPlace) {
  TempDir dir;
  const OwnedFd dir_fd = open_dir(dir.path());
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  {
    auto file = TemporaryFile::write(dir_fd.get(), "x.png", kBytes);
    ASSERT_TRUE(file);
    struct sigaction during {};
    ::sigaction(SIGINT, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
    ASSERT_TRUE((*file)->rename_to("x.png"));
  }
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace ccd::test
