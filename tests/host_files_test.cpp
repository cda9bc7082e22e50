// The host's files: a picture read byte by byte to its end, its length from
// the open handle, and directories that are no files to open.
#include "host/native/host_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "pc/files/byte_file.h"
#include "testkit/read_error_area.h"

namespace ccd {
namespace {

namespace fs = std::filesystem;

// A directory of its own for the running test: the name joins the run's seed and the test's name,
// so tests of one run don't share files. current_test_info() is null outside a running test, so
// one may only be made inside a test body. The tests declare it first, so it is destroyed last,
// after the files opened in it.
struct TempDir {
  fs::path path =
      fs::temp_directory_path() /
      ("ccd-files-" +
       std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

// Any status but byte ends the loop, so an error looks like the end of the file here. Tests that
// must tell the two apart use in_blocks.
std::string all_bytes(ByteFile& file) {
  std::string bytes;
  uint8_t byte = 0;
  while (file.read_byte(byte) == ReadResult::byte)
    bytes += static_cast<char>(byte);
  return bytes;
}

// Every byte through read_block in chunks of the given size, a read_byte
// between the chunks, up to the status that ends them.
std::pair<std::string, ReadResult> in_blocks(ByteFile& file, size_t chunk) {
  std::string bytes;
  std::vector<uint8_t> block(chunk);
  ReadResult status = ReadResult::byte;
  while (status == ReadResult::byte) {
    const size_t got = file.read_block(block.data(), chunk, status);
    EXPECT_LE(got, chunk);
    // Appended before the status is looked at, so the bytes of a last, short block count even when
    // the end or an error comes with them.
    bytes.append(block.begin(), block.begin() + static_cast<ptrdiff_t>(got));
    uint8_t byte = 0;
    // The single read is skipped once the block has met the end. Otherwise both calls take turns
    // on one position: with a chunk of 7 each full round moves on by 8 bytes.
    if (status == ReadResult::byte &&
        (status = file.read_byte(byte)) == ReadResult::byte)
      bytes += static_cast<char>(byte);
  }
  return {bytes, status};
}

// A file of the given bytes that ends in the given way, read only through
// read_byte, so that read_block is the interface's own.
class StringFile final : public ByteFile {
 public:
  // The given end must not be ReadResult::byte, or a loop that reads up to the end would not stop.
  StringFile(std::string bytes, ReadResult end)
      : bytes_(std::move(bytes)), end_(end) {}
  ReadResult read_byte(uint8_t& out) override {
    // next_ stays where it is at the end, so each later read gives the same status again. An empty
    // string ends at the first read.
    if (next_ == bytes_.size()) return end_;
    out = static_cast<uint8_t>(bytes_[next_++]);
    return ReadResult::byte;
  }
  uint32_t length() override { return static_cast<uint32_t>(bytes_.size()); }
  int16_t handle() const override { return 5; }

 private:
  std::string bytes_;
  ReadResult end_;
  size_t next_ = 0;
};

TEST(HostFiles, ReadsEveryByteThenTheEnd) {
  TempDir dir;
  const fs::path file = dir.path / "im1";
  // More than 65535 bytes, so a length kept in 16 bits would show. As 7 is odd, i * 7 runs through
  // all 256 byte values before it repeats: none of them may be taken for an end, and a lost or
  // doubled byte shows at once.
  std::vector<uint8_t> bytes(70000);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 7);
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before it is opened for reading.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  HostFileSystem files;
  auto opened = files.open_binary(file.string());
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->length(), bytes.size());
  uint8_t byte = 0;
  for (uint8_t want : bytes) {
    ASSERT_EQ(opened->read_byte(byte), ReadResult::byte);
    ASSERT_EQ(byte, want);
  }
  EXPECT_EQ(opened->read_byte(byte), ReadResult::end_of_file);
  // Asked a second time, since the end has to last.
  EXPECT_EQ(opened->read_byte(byte), ReadResult::end_of_file);
}

TEST(HostFiles, DirectoriesAndMissingFilesDoNotOpen) {
  TempDir dir;
  // A directory under a file's name: POSIX lets open() succeed on one for reading, so the refusal
  // needs a further look at what was opened.
  fs::create_directories(dir.path / "special.cfg");
  HostFileSystem files;
  EXPECT_FALSE(files.open_binary(dir.path.string()));
  EXPECT_FALSE(files.open_binary((dir.path / "missing").string()));
  EXPECT_FALSE(files.open_text((dir.path / "special.cfg").string()));
  EXPECT_FALSE(files.open_text((dir.path / "missing").string()));

  std::ofstream(dir.path / "ok.cfg") << "VGA 5f\n";
  auto text = files.open_text((dir.path / "ok.cfg").string());
  ASSERT_TRUE(text);
  EXPECT_EQ(all_bytes(*text), "VGA 5f\n");
}

TEST(HostFiles, FifoWithoutWriterOpensAtOnceAndReadsAsEmpty) {
  TempDir dir;
  const fs::path fifo = dir.path / "special.cfg";
  // An ordinary blocking open of a FIFO for reading waits until a writer comes, so such an open
  // would hang this test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  HostFileSystem files;
  for (const bool text : {false, true}) {
    auto opened = text ? files.open_text(fifo) : files.open_binary(fifo);
    ASSERT_TRUE(opened);
    uint8_t byte = 0;
    EXPECT_EQ(opened->read_byte(byte), ReadResult::end_of_file);
    EXPECT_EQ(opened->length(), 0u);
  }
}

TEST(HostFiles, PipeWithAWriterIsReadAsItComes) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // Opening this name gives the pipe a second read end with a descriptor of its own.
  const std::string name = "/proc/self/fd/" + std::to_string(ends[0]);
  std::string sent(200000, '\0');
  // The pattern repeats every 251 bytes, which divides neither 1000 nor 4096, so a lost or
  // repeated chunk shifts all that follows.
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i % 251);
  // A thread of its own, because a pipe of the usual size cannot hold 200000 bytes: the writes
  // have to wait for the reader.
  std::thread writer([&] {
    for (size_t at = 0; at < sent.size(); at += 1000) {
      EXPECT_EQ(write(ends[1], sent.data() + at, 1000), 1000);
      if (at == 100000) usleep(20000);  // the reader meets an empty pipe
    }
    // Without this close the reader would wait for more and all_bytes would not return.
    close(ends[1]);
  });
  auto opened = HostFileSystem().open_binary(name);
  // Only after the open: until then this is the pipe's one read end, and its number is part of the
  // name.
  close(ends[0]);
  ASSERT_TRUE(opened);
  const std::string got = all_bytes(*opened);
  writer.join();
  EXPECT_EQ(got.size(), sent.size());
  // Compared inside EXPECT_TRUE, so a failure does not print both long strings.
  EXPECT_TRUE(got == sent);
}

TEST(HostFiles, LengthPast32BitsIsTheLargestLength) {
  TempDir dir;
  const fs::path file = dir.path / "big";
  std::ofstream(file).put('x');
  std::error_code error;
  // Cut to 32 bits this size would read as 351937, a believable length; the largest value is
  // wanted instead. The file is grown without writing its bytes, so it needs little room where
  // sparse files are supported.
  fs::resize_file(file, (uint64_t{1} << 32) + 351937, error);
  if (error) GTEST_SKIP() << "no sparse file here: " << error.message();
  auto opened = HostFileSystem().open_binary(file.string());
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->length(), 0xFFFFFFFFu);
}

TEST(HostFiles, BlocksGiveTheSameBytesAndEndAsSingleBytes) {
  TempDir dir;
  const fs::path path = dir.path / "im2";
  std::string bytes(150000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 13 + i / 611);
  std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
  HostFileSystem files;
  // Sizes on both sides of 4096, and some far above it.
  for (const size_t chunk : {size_t{1}, size_t{611}, size_t{4095}, size_t{4096},
                             size_t{16384}, size_t{65536}, size_t{100000}}) {
    auto opened = files.open_binary(path.string());
    ASSERT_TRUE(opened);
    const auto [got, status] = in_blocks(*opened, chunk);
    EXPECT_EQ(got, bytes) << chunk;
    EXPECT_EQ(status, ReadResult::end_of_file) << chunk;
    uint8_t byte = 0;
    ReadResult after = ReadResult::byte;
    EXPECT_EQ(opened->read_block(&byte, 1, after), 0u);  // the end stays
    EXPECT_EQ(after, ReadResult::end_of_file);
  }
  for (const ReadResult end : {ReadResult::end_of_file, ReadResult::error}) {
    for (const size_t chunk : {size_t{1}, size_t{7}, size_t{1000}}) {
      // With a chunk of 1000 each full round takes 1001 bytes: four rounds give 4004, and the
      // fifth block gets the last 996 and meets the end.
      StringFile file(bytes.substr(0, 5000), end);
      const auto [got, status] = in_blocks(file, chunk);
      EXPECT_EQ(got, bytes.substr(0, 5000)) << chunk;
      EXPECT_EQ(status, end) << chunk;
    }
  }
}

TEST(HostFiles, ReadErrorComesAfterTheBytesReadBeforeIt) {
  // Two pages, then a read error.
  test::ReadErrorArea area(2);
  const long page = sysconf(_SC_PAGESIZE);
  ASSERT_EQ(area.bytes().size(), static_cast<size_t>(2 * page));
  for (long i = 0; i < 2 * page; ++i)
    area.bytes()[i] = static_cast<uint8_t>(i * 3);
  const int fd = area.open_at_start();
  if (fd < 0) GTEST_SKIP() << "no /proc/self/mem";
  auto file = byte_file_on_descriptor(fd, true);
  uint8_t byte = 0;
  for (long i = 0; i < 2 * page; ++i) {
    ASSERT_EQ(file->read_byte(byte), ReadResult::byte) << i;
    ASSERT_EQ(byte, static_cast<uint8_t>(i * 3));
  }
  EXPECT_EQ(file->read_byte(byte), ReadResult::error);
  // The error has to last and must not turn into an end of file.
  EXPECT_EQ(file->read_byte(byte), ReadResult::error);

  // The same through blocks, from the buffer and read past it: the two
  // pages, then the error.
  for (const size_t chunk : {size_t{3000}, size_t{16384}}) {
    // Each round reads through the same descriptor, so its position has to go back first.
    ASSERT_TRUE(area.seek_to_start(fd));
    auto again = byte_file_on_descriptor(fd, false);
    const auto [got, status] = in_blocks(*again, chunk);
    EXPECT_EQ(got.size(), static_cast<size_t>(2 * page)) << chunk;
    // With pages of 4096 bytes the last index is 8191, and 8191 * 3 = 24573 leaves 253 in a byte.
    EXPECT_EQ(static_cast<uint8_t>(got.back()),
              static_cast<uint8_t>((2 * page - 1) * 3))
        << chunk;
    EXPECT_EQ(status, ReadResult::error) << chunk;
  }
}

}  // namespace
}  // namespace ccd
