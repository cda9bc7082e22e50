// A file held in memory: the length it tells (every length past 32 bits
// told as FFFFFFFFh, by the one rule the host's files use too), and its
// bytes read one at a time or in blocks, up to the end or a read error.
#include "pc/files/memory_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ccd {
namespace {

TEST(FileLength, LengthsPast32BitsAreToldAsTheLongest) {
  const struct {
    uint64_t length;
    uint32_t told;
  } cases[] = {
      {0, 0},
      {351937, 351937},
      {0xFFFFFFFEu, 0xFFFFFFFEu},
      {0xFFFFFFFFu, 0xFFFFFFFFu},
      {0x100000000u, 0xFFFFFFFFu},
      {0x100000001u, 0xFFFFFFFFu},
      {uint64_t{1} << 40, 0xFFFFFFFFu},
      {~uint64_t{0}, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(file_length_of(c.length), c.told) << c.length;
    // A file that holds only its first bytes tells the whole length.
    const std::vector<uint8_t> first{1, 2, 3};
    MemoryFile file(first, c.length);
    EXPECT_EQ(file.length(), c.length < first.size() ? 3u : c.told) << c.length;
  }
}

const std::vector<uint8_t> kBytes{10, 20, 30, 40, 50};

TEST(MemoryFile, ReadsByteByByteToTheEnd) {
  MemoryFile file(kBytes);
  std::vector<uint8_t> read;
  uint8_t byte = 0;
  while (file.read_byte(byte) == ReadResult::byte) read.push_back(byte);
  EXPECT_EQ(read, kBytes);
  // The end stays.
  EXPECT_EQ(file.read_byte(byte), ReadResult::end_of_file);
  EXPECT_EQ(file.length(), 5u);
  EXPECT_EQ(file.handle(), kFirstFileHandle);
}

// Blocks of the given sizes one after the other: the bytes each gives and
// the status it ends with, after n bytes when the file fails there.
TEST(MemoryFile, BlocksTellTheEndWithTheirLastByte) {
  const struct {
    const char* what;
    std::vector<size_t> blocks;
    std::optional<size_t> error_after;
    std::vector<size_t> got;
    std::vector<ReadResult> status;
  } cases[] = {
      {"past the end",
       {8, 8},
       {},
       {5, 0},
       {ReadResult::end_of_file, ReadResult::end_of_file}},
      {"up to the end",
       {2, 3, 1},
       {},
       {2, 3, 0},
       {ReadResult::byte, ReadResult::end_of_file, ReadResult::end_of_file}},
      {"none asked",
       {0, 5},
       {},
       {0, 5},
       {ReadResult::byte, ReadResult::end_of_file}},
      {"error inside",
       {2, 8, 8},
       3,
       {2, 1, 0},
       {ReadResult::byte, ReadResult::error, ReadResult::error}},
      {"error at the end", {8}, 5, {5}, {ReadResult::error}},
      {"error past the end", {8}, 9, {5}, {ReadResult::end_of_file}},
      {"error at once", {4}, 0, {0}, {ReadResult::error}},
  };
  for (const auto& c : cases) {
    MemoryFile file(kBytes);
    if (c.error_after) file.fail_after(*c.error_after);
    size_t taken = 0;
    for (size_t i = 0; i < c.blocks.size(); ++i) {
      std::vector<uint8_t> block(c.blocks[i], 0xEE);
      ReadResult status = ReadResult::byte;
      const size_t got = file.read_block(block.data(), block.size(), status);
      EXPECT_EQ(got, c.got[i]) << c.what << " block " << i;
      EXPECT_EQ(status, c.status[i]) << c.what << " block " << i;
      for (size_t k = 0; k < got && k < block.size(); ++k)
        EXPECT_EQ(block[k], kBytes[taken + k]) << c.what << " block " << i;
      taken += got;
    }
    // read_byte then agrees with the last block.
    uint8_t byte = 0;
    EXPECT_EQ(file.read_byte(byte), c.status.back()) << c.what;
  }
}

TEST(MemoryFile, AnOwnerKeepsTheBytesAliveAndATextReadsAsBytes) {
  auto held = std::make_shared<std::vector<uint8_t>>(kBytes);
  MemoryFile file(*held, 1000, held);
  held.reset();
  uint8_t byte = 0;
  ASSERT_EQ(file.read_byte(byte), ReadResult::byte);
  EXPECT_EQ(byte, 10);
  EXPECT_EQ(file.length(), 1000u);

  const std::string text = "SVGA 5c\n";
  MemoryFile config(text);
  std::string read;
  while (config.read_byte(byte) == ReadResult::byte)
    read += static_cast<char>(byte);
  EXPECT_EQ(read, text);
  EXPECT_EQ(config.length(), text.size());
}

}  // namespace
}  // namespace ccd
