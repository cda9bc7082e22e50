#include "support/standard_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/standard_descriptors.h"
#include "testkit/c_file.h"

namespace ccd {
namespace {

// Eight times a pipe's usual buffer, in a pattern that shows a lost or
// repeated piece.
std::string many_bytes() {
  std::string bytes(512 * 1024, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
  return bytes;
}

std::string read_all(int fd) {
  std::string got;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    got.append(buffer, static_cast<size_t>(n));
  return got;
}

struct Pipe {
  int ends[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(ends), 0); }
  ~Pipe() {
    for (int end : ends)
      if (end >= 0) ::close(end);
  }
  int read_end() const { return ends[0]; }
  int write_end() const { return ends[1]; }
  void close_write_end() {
    ::close(ends[1]);
    ends[1] = -1;
  }
};

TEST(StandardStream, ANonBlockingPipeThatFillsUpGetsEveryByte) {
  Pipe pipe;
  ASSERT_EQ(::fcntl(pipe.write_end(), F_SETFL, O_NONBLOCK), 0);
  const std::string bytes = many_bytes();
  std::string got;
  std::thread reader([&] { got = read_all(pipe.read_end()); });
  const Done written = write_whole(pipe.write_end(), bytes);
  pipe.close_write_end();
  reader.join();
  EXPECT_TRUE(written) << (written ? "" : written.reason());
  EXPECT_TRUE(got == bytes) << got.size() << " of " << bytes.size();
}

// A signal handler reaches nothing but process-wide storage.
volatile sig_atomic_t alarms = 0;
void count_alarm(int) { alarms = alarms + 1; }

// A timer signal without SA_RESTART cuts a write short, or interrupts it
// before any byte went (EINTR).
TEST(StandardStream, WritesCutShortBySignalsGoOnWhereTheyStopped) {
  struct sigaction counting {};
  counting.sa_handler = count_alarm;
  struct sigaction earlier {};
  ASSERT_EQ(::sigaction(SIGALRM, &counting, &earlier), 0);
  Pipe pipe;
  const std::string bytes = many_bytes();
  std::string got;
  // The signals go to this thread: the reader is born with them blocked.
  sigset_t alarm_only;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &alarm_only, nullptr), 0);
  std::thread reader([&] {
    // In bursts with pauses of several alarms, so that the writer waits on
    // a full pipe, both with part of a write done and with none of it.
    std::string buffer(64 * 1024, '\0');
    ssize_t n = 0;
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      n = ::read(pipe.read_end(), buffer.data(), buffer.size());
      if (n > 0) got.append(buffer.data(), static_cast<size_t>(n));
    } while (n > 0);
  });
  ASSERT_EQ(::pthread_sigmask(SIG_UNBLOCK, &alarm_only, nullptr), 0);
  const itimerval every_ms{{0, 1000}, {0, 1000}};
  ASSERT_EQ(::setitimer(ITIMER_REAL, &every_ms, nullptr), 0);
  const Done written = write_whole(pipe.write_end(), bytes);
  const itimerval stop{};
  ::setitimer(ITIMER_REAL, &stop, nullptr);
  pipe.close_write_end();
  reader.join();
  ::sigaction(SIGALRM, &earlier, nullptr);
  EXPECT_GT(alarms, 0);
  EXPECT_TRUE(written) << (written ? "" : written.reason());
  EXPECT_TRUE(got == bytes) << got.size() << " of " << bytes.size();
}

TEST(StandardStream, KeepsTheFirstFailureAndTriesNoMoreWrites) {
  const CFile file{std::tmpfile()};
  ASSERT_TRUE(file);
  const int fd = ::fileno(file.get());
  const int kept = ::dup(fd);
  StandardStream stream(file.get(), "standard output");
  stream.write("first\n");
  EXPECT_TRUE(stream.written());
  // The same number on a full device, then on the file again.
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  ASSERT_EQ(::dup2(full, fd), fd);
  stream.write("lost\n");
  ASSERT_EQ(::dup2(kept, fd), fd);
  stream.write("after the gap\n");
  ::close(full);
  const Done written = stream.written();
  ASSERT_FALSE(written);
  EXPECT_EQ(written.reason(), "No space left on device");
  ASSERT_EQ(::lseek(kept, 0, SEEK_SET), 0);
  EXPECT_EQ(read_all(kept), "first\n");
  ::close(kept);
}

TEST(StandardStream, WritesWhatStdioHoldsFirst) {
  const CFile file{std::tmpfile()};
  ASSERT_TRUE(file);
  std::fputs("held by stdio, ", file.get());
  StandardStream stream(file.get(), "standard output");
  stream.write("then this\n");
  EXPECT_TRUE(stream.written());
  std::rewind(file.get());
  EXPECT_EQ(read_all(::fileno(file.get())), "held by stdio, then this\n");
}

// In a child of its own: closes 0, 1 and 2, holds them, and exits with the
// number of the first check that failed (0: all held).
[[noreturn]] void check_stand_ins() {
  for (int fd = 0; fd <= 2; ++fd) ::close(fd);
  if (!hold_standard_descriptors()) std::_Exit(1);
  char byte = 0;
  // Nothing goes through them, as through the closed ones.
  if (::write(1, "x", 1) != -1 || errno != EBADF) std::_Exit(2);
  if (::write(2, "x", 1) != -1 || errno != EBADF) std::_Exit(3);
  if (::read(0, &byte, 1) != -1 || errno != EBADF) std::_Exit(4);
  // A file opened now takes a number of its own.
  const int opened = ::open("/dev/null", O_RDONLY);
  if (opened <= 2) std::_Exit(5);
  // Standard output opened again by name takes nothing either.
  const int again = ::open("/dev/stdout", O_WRONLY);
  if (again < 0 || ::write(again, "x", 1) != -1 || errno != ENOSPC)
    std::_Exit(6);
  std::_Exit(0);
}

TEST(StandardDescriptors, ClosedOnesGetStandInsThatTakeNothing) {
  EXPECT_EXIT(check_stand_ins(), ::testing::ExitedWithCode(0), "");
}

TEST(StandardDescriptors, OpenOnesAreLeftAsTheyAre) {
  struct stat before {};
  ASSERT_EQ(::fstat(1, &before), 0);
  EXPECT_TRUE(hold_standard_descriptors());
  struct stat after {};
  ASSERT_EQ(::fstat(1, &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_dev, after.st_dev);
}

}  // namespace
}  // namespace ccd
