// The file a picture is written to before it is put in place, born of no
// name or under a hidden random name: its names, how it is put in place,
// its modes, and that an ending signal removes it and takes its course
// (through another handler before or after it, with any number of threads
// writing), in a child process that the signal ends.
#include "picture_files/temporary_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/owned_fd.h"
#include "testkit/temp_dir.h"

namespace ccd::test {
namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kBytes = {'p', 'i', 'c'};
constexpr Birth kBirths[] = {Birth::nameless_first, Birth::named};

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

mode_t umask_now() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// The permission bits of the file, named or not.
mode_t mode_of(const TemporaryFile& file, const fs::path& dir) {
  struct stat info {};
  if (file.nameless_fd() >= 0)
    ::fstat(file.nameless_fd(), &info);
  else
    ::stat((dir / file.name()).c_str(), &info);
  return info.st_mode & 07777;
}

TEST(TemporaryFile, HiddenNamesAreRandomShortAndTellTheName) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const Outcome<std::string> name = hidden_name("out.png");
    ASSERT_TRUE(name) << name.reason();
    EXPECT_TRUE(name->starts_with(".out.png."));
    EXPECT_TRUE(name->ends_with(".tmp"));
    EXPECT_EQ(name->size(), std::string(".out.png.").size() + 16 + 4);
    seen.insert(*name);
  }
  EXPECT_EQ(seen.size(), 50u);
  // A long name is cut, and never inside a character of UTF-8.
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xc3\xa9";
  for (const std::string& long_name : {std::string(255, 'n'), accents}) {
    const Outcome<std::string> name = hidden_name(long_name);
    ASSERT_TRUE(name);
    EXPECT_LE(name->size(), 1 + 32 + 1 + 16 + 4);
    EXPECT_EQ(name->find(long_name.substr(0, 16)), 1u);
    const size_t dot = name->find('.', 1);
    EXPECT_EQ(dot % 2, 1u) << *name;  // whole two-byte characters
  }
}

TEST(TemporaryFile, LinkKeepsATakenNameAndRenameReplacesALinkAsALink) {
  for (const Birth birth : kBirths) {
    SCOPED_TRACE(static_cast<int>(birth));
    TempDir dir;
    const OwnedFd dir_fd = open_dir(dir.path());
    dir.write("sentinel", {'m', 'i', 'n', 'e'});
    fs::create_symlink("sentinel", dir.path() / "taken.png");
    {
      auto file = TemporaryFile::write(dir_fd.get(), "taken.png", kBytes,
                                       std::nullopt, birth);
      ASSERT_TRUE(file) << file.reason();
      const Outcome<bool> linked = (*file)->link_to("taken.png");
      ASSERT_TRUE(linked) << linked.reason();
      EXPECT_FALSE(*linked);
      const Outcome<bool> free = (*file)->link_to("free.png");
      ASSERT_TRUE(free && *free);
    }
    EXPECT_EQ(read_whole(dir.path() / "free.png"), "pic");
    {
      auto file = TemporaryFile::write(dir_fd.get(), "taken.png", kBytes,
                                       std::nullopt, birth);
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
}

// While it is written and until it is put in place, a file of no name has
// no entry at all and a named one only its hidden name; both have the mode
// asked for, or what the umask gives; both go when not put in place.
TEST(TemporaryFile, HasNoOtherNameAndTheFinalModeAndGoesWhenNotPutInPlace) {
  const mode_t from_umask = 0666 & ~umask_now();
  for (const Birth birth : kBirths) {
    for (const std::optional<mode_t> mode :
         {std::optional<mode_t>(0600), std::optional<mode_t>(0640),
          std::optional<mode_t>()}) {
      SCOPED_TRACE(static_cast<int>(birth));
      SCOPED_TRACE(mode ? *mode : 0);
      TempDir dir;
      const OwnedFd dir_fd = open_dir(dir.path());
      {
        auto file =
            TemporaryFile::write(dir_fd.get(), "x.png", kBytes, mode, birth);
        ASSERT_TRUE(file) << file.reason();
        const bool nameless = (*file)->nameless_fd() >= 0;
        if (birth == Birth::named) {
          EXPECT_FALSE(nameless);
        }
        if (nameless) {
          EXPECT_TRUE((*file)->name().empty());
          EXPECT_TRUE(fs::is_empty(dir.path()));
        } else {
          EXPECT_EQ(names_in(dir.path()),
                    std::vector<std::string>{(*file)->name()});
        }
        EXPECT_EQ(mode_of(**file, dir.path()), mode ? *mode : from_umask);
      }
      EXPECT_TRUE(fs::is_empty(dir.path()));
    }
  }
}

// Names planted where the file would go make it take another.
TEST(TemporaryFile, APlantedNameIsNeverTouched) {
  TempDir dir;
  const OwnedFd dir_fd = open_dir(dir.path());
  for (int i = 0; i < 20; ++i) {
    const Outcome<std::string> planted = hidden_name("x.png");
    ASSERT_TRUE(planted);
    dir.write(*planted, {'m', 'i', 'n', 'e'});
  }
  const std::vector<std::string> before = names_in(dir.path());
  for (const Birth birth : kBirths) {
    auto file = TemporaryFile::write(dir_fd.get(), "x.png", kBytes,
                                     std::nullopt, birth);
    ASSERT_TRUE(file) << file.reason();
    ASSERT_TRUE((*file)->rename_to("x.png"));
  }
  std::vector<std::string> after = names_in(dir.path());
  std::erase(after, "x.png");
  EXPECT_EQ(after, before);
  for (const std::string& name : before)
    EXPECT_EQ(read_whole(dir.path() / name), "mine");
}

// ------------------------------------------------------------ signals

// Runs body in a child process with no core file and a time limit, so
// that a signal passed on in a loop shows as SIGALRM; the wait status.
template <class Body>
int in_child(Body body) {
  const pid_t child = ::fork();
  if (child != 0) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  }
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  ::alarm(10);
  body();
  ::_exit(0);
}

// What a child process does with its signal before the temporary file is
// made, and how it is to end.
enum class Before { nothing, ignore, own_handler };

void exit_three(int) { ::_exit(3); }

// A temporary file, then the signal; the file is put in place if the
// process lives on.
void signal_while_written(const fs::path& dir, int signal_number, Before before,
                          Birth birth) {
  if (before == Before::ignore) std::signal(signal_number, SIG_IGN);
  if (before == Before::own_handler) std::signal(signal_number, exit_three);
  const OwnedFd dir_fd = open_dir(dir);
  auto file =
      TemporaryFile::write(dir_fd.get(), "x.png", kBytes, std::nullopt, birth);
  if (!file) ::_exit(10);
  ::raise(signal_number);
  const Outcome<bool> linked = (*file)->link_to("x.png");
  ::_exit(linked && *linked ? 0 : 11);
}

void expect_status(int status, int exit_status) {
  if (exit_status < 0) {
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), -exit_status);
  } else {
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), exit_status);
  }
}

TEST(TemporaryFile, EndingSignalsRemoveItAndTakeTheirCourse) {
  struct Case {
    int signal_number;
    Before before;
    int exit_status;  // -N: ended by signal N
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {SIGINT, Before::nothing, -SIGINT, {}},
      {SIGTERM, Before::nothing, -SIGTERM, {}},
      {SIGHUP, Before::nothing, -SIGHUP, {}},
      {SIGQUIT, Before::nothing, -SIGQUIT, {}},
      // An ignored signal changes nothing: the file is put in place.
      {SIGHUP, Before::ignore, 0, {"x.png"}},
      // An earlier handler runs after the file has gone.
      {SIGTERM, Before::own_handler, 3, {}},
  };
  for (const Birth birth : kBirths) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::strsignal(c.signal_number));
      SCOPED_TRACE(static_cast<int>(c.before));
      SCOPED_TRACE(static_cast<int>(birth));
      TempDir dir;
      expect_status(in_child([&] {
                      signal_while_written(dir.path(), c.signal_number,
                                           c.before, birth);
                    }),
                    c.exit_status);
      EXPECT_EQ(names_in(dir.path()), c.left);
    }
  }
}

// A handler that gives a terminal back, as the terminal's guard does: it
// notes that it ran, puts back what it found and raises the signal again.
// The polite one puts back what it found only if it is still in place.
struct Guard {
  static inline struct sigaction found {};
  static inline int ran_fd = -1;
  static void on_signal(int signal_number) {
    [[maybe_unused]] const ssize_t noted = ::write(ran_fd, "g", 1);
    ::sigaction(signal_number, &found, nullptr);
    ::raise(signal_number);
  }
  static void take() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    ::sigaction(SIGINT, &action, &found);
  }
  static void give_back(bool polite) {
    struct sigaction current {};
    ::sigaction(SIGINT, nullptr, &current);
    if (!polite || current.sa_handler == on_signal)
      ::sigaction(SIGINT, &found, nullptr);
  }
};

// Arms a file in dir (a named one, so that there is a name to remove) and
// leaves it armed; put_in_place: puts it in place instead.
void armed_file(const fs::path& dir, const std::string& name,
                bool put_in_place = false) {
  static std::vector<std::unique_ptr<TemporaryFile>> kept;
  static std::vector<OwnedFd> dirs;
  dirs.push_back(open_dir(dir));
  auto file = TemporaryFile::write(dirs.back().get(), name, kBytes,
                                   std::nullopt, Birth::named);
  if (!file) ::_exit(10);
  if (put_in_place) {
    if (!(*file)->rename_to(name)) ::_exit(11);
    return;
  }
  kept.push_back(file.take());
}

// With the guard's handler before or after this one, in every order a
// program can take them: both run, the file goes, the signal ends the
// process once, never passed on in a loop.
TEST(TemporaryFile, AnotherHandlerBeforeOrAfterRunsAndTheSignalEndsOnce) {
  struct Case {
    const char* what;
    void (*steps)(const fs::path& dir);
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"removal first, the guard on top",
       [](const fs::path& d) {
         armed_file(d, "a.png");
         Guard::take();
       },
       {}},
      {"the guard first, the removal on top",
       [](const fs::path& d) {
         Guard::take();
         armed_file(d, "a.png");
       },
       {}},
      {"the guard given back and taken again",
       [](const fs::path& d) {
         Guard::take();
         armed_file(d, "a.png", true);
         Guard::give_back(false);
         armed_file(d, "b.png");
         Guard::take();
       },
       {"a.png"}},
      {"a polite guard given back over the removal and taken again",
       [](const fs::path& d) {
         Guard::take();
         armed_file(d, "a.png", true);
         Guard::give_back(true);
         Guard::take();
         armed_file(d, "b.png");
       },
       {"a.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    int ran[2];
    ASSERT_EQ(::pipe(ran), 0);
    const int status = in_child([&] {
      ::close(ran[0]);
      Guard::ran_fd = ran[1];
      c.steps(dir.path());
      ::raise(SIGINT);
      ::_exit(12);
    });
    ::close(ran[1]);
    char notes[16] = {};
    const ssize_t noted = ::read(ran[0], notes, sizeof notes);
    ::close(ran[0]);
    expect_status(status, -SIGINT);
    EXPECT_GE(noted, 1) << "the guard's handler did not run";
    EXPECT_EQ(names_in(dir.path()), c.left);
  }
}

// Threads that write and put in place file after file while the signal
// comes from outside: the process ends by the signal soon, and no hidden
// name is left.
TEST(TemporaryFile, AnEndingSignalEndsManyWritingThreadsAndLeavesNoName) {
  for (const Birth birth : kBirths) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      SCOPED_TRACE(static_cast<int>(birth));
      SCOPED_TRACE(::strsignal(signal_number));
      TempDir dir;
      const pid_t child = ::fork();
      if (child == 0) {
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        ::alarm(10);
        const OwnedFd dir_fd = open_dir(dir.path());
        const auto writer = [&](int number) {
          const std::string name = "w" + std::to_string(number) + ".png";
          for (;;) {
            auto file = TemporaryFile::write(dir_fd.get(), name, kBytes,
                                             std::nullopt, birth);
            if (file) (void)(*file)->rename_to(name);
          }
        };
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) threads.emplace_back(writer, t);
        for (std::thread& thread : threads) thread.join();
        ::_exit(0);
      }
      ::usleep(100'000);
      ::kill(child, signal_number);
      int status = 0;
      ::waitpid(child, &status, 0);
      expect_status(status, -signal_number);
      for (const std::string& name : names_in(dir.path()))
        EXPECT_FALSE(name.starts_with(".")) << name;
    }
  }
}

}  // namespace
}  // namespace ccd::test
