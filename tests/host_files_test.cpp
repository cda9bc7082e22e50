// The host's files: a picture read byte by byte to its end, its length from
// the open handle, and directories that are no files to open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/byte_file.h"

namespace ccd {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path =
      fs::temp_directory_path() /
      ("ccd-files-" +
       std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

TEST(HostFiles, ReadsEveryByteThenTheEnd) {
  TempDir dir;
  const fs::path file = dir.path / "im1";
  std::vector<uint8_t> bytes(70000);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 7);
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
  EXPECT_EQ(opened->read_byte(byte), ReadResult::end_of_file);
}

TEST(HostFiles, DirectoriesAndMissingFilesDoNotOpen) {
  TempDir dir;
  fs::create_directories(dir.path / "special.cfg");
  HostFileSystem files;
  std::string text;
  EXPECT_FALSE(files.open_binary(dir.path.string()));
  EXPECT_FALSE(files.open_binary((dir.path / "missing").string()));
  EXPECT_FALSE(files.read_text((dir.path / "special.cfg").string(), text));
  EXPECT_FALSE(files.read_text((dir.path / "missing").string(), text));

  std::ofstream(dir.path / "ok.cfg") << "VGA 5f\n";
  ASSERT_TRUE(files.read_text((dir.path / "ok.cfg").string(), text));
  EXPECT_EQ(text, "VGA 5f\n");
}

}  // namespace
}  // namespace ccd
