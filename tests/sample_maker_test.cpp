#include "tools/sample_maker.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ccd::samples::Kind;
using ccd::samples::SampleSettings;
namespace cs = ccd::samples;

constexpr Kind all_kinds[] = {Kind::plain, Kind::im, Kind::act};

std::string kind_name(Kind kind) {
  switch (kind) {
    case Kind::plain:
      return "plain";
    case Kind::im:
      return "im";
    case Kind::act:
      return "act";
  }
  return "?";
}

uint32_t expected_header(Kind kind) {
  return kind == Kind::plain ? 37 : kind == Kind::im ? 286 : 370;
}

// The picture as the loader stores it: grey levels (byte / 4) row by row,
// 611 per row except the short row 288 of 355; the last row may be partial.
std::vector<std::vector<int>> load_levels(const std::vector<uint8_t>& file,
                                          Kind kind) {
  std::vector<std::vector<int>> rows;
  size_t position = expected_header(kind);
  while (position < file.size()) {
    const size_t width = rows.size() == 288 ? 355 : 611;
    const size_t end = std::min(file.size(), position + width);
    std::vector<int> row;
    for (size_t i = position; i < end; ++i) row.push_back(file[i] / 4);
    rows.push_back(row);
    position = end;
  }
  return rows;
}

bool complete(const std::vector<int>& row) { return row.size() == 611; }

uint16_t row_sum(const std::vector<int>& row) {
  uint16_t sum = 0;
  for (int level : row) sum = static_cast<uint16_t>(sum + level);
  return sum;
}

// The first bar row by the loader's rule: a complete row, read after more
// than 1500 file bytes, whose sum differs by more than 4096 from the sum of
// the complete row before it (row 288 is skipped).
std::optional<int> first_bar(const std::vector<uint8_t>& file, Kind kind) {
  const auto rows = load_levels(file, kind);
  size_t bytes_read = expected_header(kind);
  int last_sum = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    bytes_read += rows[r].size();
    if (!complete(rows[r])) continue;
    const int sum = row_sum(rows[r]);
    if (bytes_read > 1500 && std::abs(sum - last_sum) > 4096) {
      return static_cast<int>(r);
    }
    last_sum = sum;
  }
  return std::nullopt;
}

// Pixels the enhancement would take for spikes: more than 4 levels from both
// horizontal neighbours; column 0 is never tested, column 610 is compared
// with a right neighbour of 0.
int count_spikes(const std::vector<std::vector<int>>& rows) {
  int spikes = 0;
  for (const auto& row : rows) {
    if (!complete(row)) continue;
    for (int q = 1; q <= 610; ++q) {
      const int right = q < 610 ? row[q + 1] : 0;
      if (std::abs(row[q] - row[q - 1]) > 4 && std::abs(row[q] - right) > 4) {
        ++spikes;
      }
    }
  }
  return spikes;
}

SampleSettings settings_for(Kind kind, uint32_t length = 351'937) {
  SampleSettings settings;
  settings.kind = kind;
  settings.length = length;
  return settings;
}

// Pictures take a while to make; tests share these, made once each.
const std::vector<uint8_t>& default_picture(Kind kind) {
  static const std::vector<uint8_t> pictures[] = {
      cs::make_picture(settings_for(Kind::plain)),
      cs::make_picture(settings_for(Kind::im)),
      cs::make_picture(settings_for(Kind::act))};
  return pictures[static_cast<int>(kind)];
}

// An im picture of 352,192 bytes with neither bar nor spikes.
SampleSettings clean_settings(uint32_t seed) {
  SampleSettings settings = settings_for(Kind::im, 352'192);
  settings.seed = seed;
  settings.bar_row = -1;
  settings.spikes = 0;
  return settings;
}

const std::vector<uint8_t>& clean_picture() {
  static const std::vector<uint8_t> picture =
      cs::make_picture(clean_settings(1));
  return picture;
}

TEST(SampleMakerLayout, HeaderLengthAndFileLengthPerKind) {
  for (Kind kind : all_kinds) {
    SCOPED_TRACE(kind_name(kind));
    EXPECT_EQ(cs::header_length(kind), expected_header(kind));
    for (uint32_t length : {351'937u, 352'192u, 1000u, 20u}) {
      EXPECT_EQ(cs::make_flat(kind, length, 7).size(), length);
    }
    EXPECT_EQ(default_picture(kind).size(), 351'937u);
  }
  EXPECT_EQ(clean_picture().size(), 352'192u);
}

TEST(SampleMakerLayout, TimeStampIsLittleEndianWhereTheKindKeepsIt) {
  // 699,800,865 is stored as 21h 1Dh B6h 29h in file order.
  const std::vector<uint8_t> stamp = {0x21, 0x1D, 0xB6, 0x29};
  struct Case {
    Kind kind;
    size_t offset;
  };
  for (Case c : {Case{Kind::im, 0}, Case{Kind::act, 80}}) {
    SCOPED_TRACE(kind_name(c.kind));
    const auto flat = cs::make_flat(c.kind, 1000, 0x55, 699'800'865);
    EXPECT_EQ(std::vector<uint8_t>(flat.begin() + c.offset,
                                   flat.begin() + c.offset + 4),
              stamp);
    const auto& picture = default_picture(c.kind);
    EXPECT_EQ(std::vector<uint8_t>(picture.begin() + c.offset,
                                   picture.begin() + c.offset + 4),
              stamp);
  }
  // A plain file has no time stamp: its header stays zero.
  const auto plain = cs::make_flat(Kind::plain, 1000, 0x55, 699'800'865);
  EXPECT_EQ(std::count(plain.begin(), plain.begin() + 37, 0), 37);
}

TEST(SampleMakerLayout, PutUnixTimeWritesOnlyWhatTheFileHolds) {
  std::vector<uint8_t> short_im(2, 0);
  cs::put_unix_time(short_im, Kind::im, 0x29B61D21);
  EXPECT_EQ(short_im, (std::vector<uint8_t>{0x21, 0x1D}));
  std::vector<uint8_t> short_act(82, 0);
  cs::put_unix_time(short_act, Kind::act, 0x29B61D21);
  EXPECT_EQ(short_act[80], 0x21);
  EXPECT_EQ(short_act[81], 0x1D);
  EXPECT_EQ(std::count(short_act.begin(), short_act.begin() + 80, 0), 80);
}

TEST(SampleMakerLayout, FlatFileHasZeroHeaderAndUniformData) {
  for (Kind kind : all_kinds) {
    SCOPED_TRACE(kind_name(kind));
    const auto file = cs::make_flat(kind, 5000, 0xC8);
    const auto header = expected_header(kind);
    EXPECT_EQ(std::count(file.begin(), file.begin() + header, 0), header);
    EXPECT_EQ(std::count(file.begin() + header, file.end(), 0xC8),
              5000 - header);
    // Shorter than its header: nothing but header bytes.
    const auto stub = cs::make_flat(kind, 30, 0xC8);
    EXPECT_EQ(std::count(stub.begin(), stub.end(), 0xC8), 0);
  }
}

TEST(SampleMakerLayout, DataOffsetFollowsTheRowLayout) {
  struct Case {
    int row, column;
    size_t from_header;
  };
  const Case cases[] = {
      {0, 0, 0},           {0, 610, 610},       {1, 0, 611},
      {287, 610, 175'967}, {288, 0, 175'968},   {288, 354, 176'322},
      {289, 0, 176'323},   {575, 610, 351'679}, {576, 0, 351'680},
  };
  for (Kind kind : all_kinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(kind_name(kind) + " row " + std::to_string(c.row) +
                   " column " + std::to_string(c.column));
      EXPECT_EQ(cs::data_offset(kind, c.row, c.column),
                expected_header(kind) + c.from_header);
    }
    EXPECT_EQ(cs::data_offset(kind, 288, 354) + 1,
              cs::data_offset(kind, 289, 0));
    EXPECT_THROW(cs::data_offset(kind, 288, 355), std::out_of_range);
    EXPECT_THROW(cs::data_offset(kind, 10, 611), std::out_of_range);
    EXPECT_THROW(cs::data_offset(kind, -1, 0), std::out_of_range);
  }
}

TEST(SampleMakerLayout, LastBytesOfGoodLengthsLandInTheExpectedRows) {
  // The last byte of each good length, as row and column of the picture.
  struct Case {
    Kind kind;
    uint32_t length;
    int row, column;
  };
  const Case cases[] = {
      {Kind::plain, 351'937, 576, 219}, {Kind::im, 351'937, 575, 581},
      {Kind::act, 351'937, 575, 497},   {Kind::plain, 352'192, 576, 474},
      {Kind::im, 352'192, 576, 225},    {Kind::act, 352'192, 576, 141},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kind_name(c.kind) + " " + std::to_string(c.length));
    EXPECT_EQ(cs::data_offset(c.kind, c.row, c.column), c.length - 1);
  }
}

TEST(SampleMakerLayout, SetPixelWritesTheAddressedByteOnly) {
  auto file = cs::make_flat(Kind::act, 200'000, 0x10);
  const auto before = file;
  cs::set_pixel(file, Kind::act, 288, 354, 0xF0);
  cs::set_pixel(file, Kind::act, 289, 0, 0xF1);
  EXPECT_EQ(file[370 + 176'322], 0xF0);
  EXPECT_EQ(file[370 + 176'323], 0xF1);
  int changed = 0;
  for (size_t i = 0; i < file.size(); ++i) changed += file[i] != before[i];
  EXPECT_EQ(changed, 2);
  EXPECT_THROW(cs::set_pixel(file, Kind::act, 400, 0, 1), std::out_of_range);
}

TEST(SampleMakerPicture, HeaderFillerIsNonZeroSoItCannotPassForBlack) {
  for (Kind kind : all_kinds) {
    SCOPED_TRACE(kind_name(kind));
    const auto& file = default_picture(kind);
    const auto header = expected_header(kind);
    EXPECT_EQ(std::count(file.begin(), file.begin() + header, 0), 0);
  }
}

TEST(SampleMakerPicture, BarIsTheFirstRowSumJump) {
  struct Case {
    Kind kind;
    int bar_row;
    uint32_t seed;
  };
  // Row 1 is the first row tested in im and act files, row 2 in plain ones.
  const Case cases[] = {
      {Kind::plain, 2, 4}, {Kind::im, 1, 5}, {Kind::act, 287, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kind_name(c.kind) + " bar " + std::to_string(c.bar_row));
    SampleSettings settings = settings_for(c.kind, 352'192);
    settings.bar_row = c.bar_row;
    settings.seed = c.seed;
    EXPECT_EQ(first_bar(cs::make_picture(settings), c.kind), c.bar_row);
  }
  for (Kind kind : all_kinds) {
    SCOPED_TRACE(kind_name(kind) + " default bar");
    EXPECT_EQ(first_bar(default_picture(kind), kind), 150);
  }
}

// Without a bar the scene shows no row-sum jump, not even from row 287 to
// row 289 (the last and first lines of the frame), and no pixel that the
// enhancement would take for a spike. Among these seeds are ones whose raw
// scene is brighter at the bottom than at the top, and one with a natural
// spike at a cloud edge.
TEST(SampleMakerPicture, CleanSceneHasNoBarAndNoSpike) {
  for (uint32_t seed : {1u, 11u, 23u, 28u, 45u, 71u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const auto file =
        seed == 1 ? clean_picture() : cs::make_picture(clean_settings(seed));
    EXPECT_EQ(first_bar(file, Kind::im), std::nullopt);
    EXPECT_EQ(count_spikes(load_levels(file, Kind::im)), 0);
  }
}

TEST(SampleMakerPicture, BarAddsItsStepFromTheBarRowInBothFields) {
  SampleSettings settings = clean_settings(1);
  settings.bar_row = 100;
  settings.bar_step = 9;
  const auto with_bar = load_levels(cs::make_picture(settings), Kind::im);
  const auto without = load_levels(clean_picture(), Kind::im);
  ASSERT_EQ(with_bar.size(), without.size());
  for (size_t r = 0; r < with_bar.size(); ++r) {
    const bool barred = r < 288 ? r >= 100 : r >= 388;
    const int step = barred ? 9 : 0;
    for (size_t c = 0; c < with_bar[r].size(); ++c) {
      ASSERT_EQ(with_bar[r][c] - without[r][c], step)
          << "row " << r << " column " << c;
    }
  }
  // The second field's bar row jumps too (the detector's second bar row).
  EXPECT_GT(row_sum(with_bar[388]) - row_sum(with_bar[387]), 4096);
}

TEST(SampleMakerPicture, SpikesAreTheOnlyPixelsTheEnhancementWouldRepair) {
  EXPECT_EQ(count_spikes(load_levels(clean_picture(), Kind::im)), 0);
  EXPECT_EQ(
      count_spikes(load_levels(default_picture(Kind::plain), Kind::plain)), 6);
  SampleSettings settings = clean_settings(11);
  settings.spikes = 40;
  EXPECT_EQ(count_spikes(load_levels(cs::make_picture(settings), Kind::im)),
            40);
}

TEST(SampleMakerPicture, SpikesStandWellClearInEnhancedRows) {
  const auto rows = load_levels(default_picture(Kind::im), Kind::im);
  int found = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (!complete(rows[r])) continue;
    for (int q = 1; q < 610; ++q) {
      const int s = rows[r][q];
      const int left = rows[r][q - 1];
      const int right = rows[r][q + 1];
      if (std::abs(s - left) <= 4 || std::abs(s - right) <= 4) continue;
      ++found;
      EXPECT_TRUE(r <= 277 || (r >= 289 && r <= 565)) << "row " << r;
      EXPECT_GT(q, 19) << "column inside the im mask";
      EXPECT_GE(std::abs(s - left), 12);
      EXPECT_GE(std::abs(s - right), 12);
    }
  }
  EXPECT_EQ(found, 6);
}

// Field two's row 289 + i shows the line just below field one's row i: it
// matches the pair of rows i, i + 1 around it better than any shifted pair.
TEST(SampleMakerPicture, FieldsInterlace) {
  const auto rows = load_levels(clean_picture(), Kind::im);
  auto mismatch = [&](int shift) {
    long total = 0;
    for (int i = 10; i < 270; ++i) {
      for (int c = 0; c < 611; ++c) {
        const int between = rows[i + shift][c] + rows[i + shift + 1][c];
        total += std::abs(2 * rows[289 + i][c] - between);
      }
    }
    return total;
  };
  const long aligned = mismatch(0);
  for (int shift : {-3, -2, -1, 1, 2, 3}) {
    EXPECT_LT(aligned, mismatch(shift)) << "shift " << shift;
  }
}

TEST(SampleMakerPicture, LooksLikeEarthAgainstSpace) {
  const auto rows = load_levels(clean_picture(), Kind::im);
  // Space to the right is near black; the Earth to the left is lit and
  // textured, with levels well spread out.
  int darkest = 63, brightest = 0;
  for (int r = 0; r < 576; ++r) {
    if (r == 288) continue;
    EXPECT_LE(rows[r][605], 4) << "row " << r;
    for (int c = 0; c < 200; ++c) {
      darkest = std::min(darkest, rows[r][c]);
      brightest = std::max(brightest, rows[r][c]);
    }
  }
  EXPECT_GE(darkest, 5);
  EXPECT_GE(brightest - darkest, 20);
  EXPECT_LE(brightest, 51);
}

TEST(SampleMakerPicture, SameSettingsSameBytesAndSeedChangesScene) {
  SampleSettings settings = settings_for(Kind::im);
  const auto& first = default_picture(Kind::im);
  EXPECT_EQ(cs::make_picture(settings), first);
  settings.unix_time = 714'400'000;
  const auto retimed = cs::make_picture(settings);
  for (size_t i = 4; i < first.size(); ++i) {
    ASSERT_EQ(retimed[i], first[i]) << "byte " << i;
  }
  settings.seed = 2;
  const auto reseeded = cs::make_picture(settings);
  EXPECT_FALSE(
      std::equal(first.begin() + 286, first.end(), reseeded.begin() + 286));
}

TEST(SampleMakerPicture, RefusesSettingsItCannotHonour) {
  SampleSettings settings = settings_for(Kind::plain);
  settings.bar_row = 288;
  EXPECT_THROW(cs::make_picture(settings), std::invalid_argument);
  settings = settings_for(Kind::plain);
  settings.spikes = -1;
  EXPECT_THROW(cs::make_picture(settings), std::invalid_argument);
  settings = settings_for(Kind::plain);
  settings.bar_step = 64;
  EXPECT_THROW(cs::make_picture(settings), std::invalid_argument);
  // No complete row to hold a spike.
  settings = settings_for(Kind::plain, 37 + 600);
  EXPECT_THROW(cs::make_picture(settings), std::invalid_argument);
  settings.spikes = 0;
  EXPECT_EQ(cs::make_picture(settings).size(), 637u);
}

// The pictures shipped in samples/: sound lengths, time stamps and bars.
TEST(SampleMakerShipped, SamplesCarryTheirStampsBarsAndSpikes) {
  struct Case {
    const char* name;
    Kind kind;
    uint32_t length;
    std::optional<uint32_t> unix_time;
    int bar_row;
    int spikes;
  };
  const Case cases[] = {
      {"im920305", Kind::im, 351'937, 699'800'865, 150, 6},
      {"ccd92.act", Kind::act, 352'192, 714'400'000, 210, 8},
      {"ccd99", Kind::plain, 351'937, std::nullopt, 90, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ifstream in(std::filesystem::path(CCD_SOURCE_DIR) / "samples" / c.name,
                     std::ios::binary);
    ASSERT_TRUE(in) << "missing sample";
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(file.size(), c.length);
    if (c.unix_time) {
      const size_t at = c.kind == Kind::act ? 80 : 0;
      const uint32_t stamp = file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
                             static_cast<uint32_t>(file[at + 3]) << 24;
      EXPECT_EQ(stamp, *c.unix_time);
    }
    EXPECT_EQ(first_bar(file, c.kind), c.bar_row);
    EXPECT_EQ(count_spikes(load_levels(file, c.kind)), c.spikes);
  }
}

// The command-line tool, when it has been built beside the tests.
class MakeSampleTool : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = std::filesystem::path(CCD_BINARY_DIR) / "make_sample";
    if (!std::filesystem::exists(tool_))
      GTEST_SKIP() << "make_sample not built";
    output_ = std::filesystem::temp_directory_path() /
              ("make_sample_test_" + std::to_string(::getpid()));
  }
  void TearDown() override { std::filesystem::remove(output_); }

  int run(const std::string& arguments) {
    const std::string command =
        tool_.string() + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<uint8_t> output_bytes() const {
    std::ifstream in(output_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::filesystem::path tool_;
  std::filesystem::path output_;
};

TEST_F(MakeSampleTool, WritesThePictureOfItsArguments) {
  ASSERT_EQ(run("--kind=act --length=352192 --time=714400000 --seed=7 "
                "--bar-row=40 --bar-step=10 --spikes=3 -o " +
                output_.string()),
            0);
  SampleSettings settings{Kind::act, 352'192, 714'400'000, 7, 40, 10, 3};
  EXPECT_EQ(output_bytes(), cs::make_picture(settings));
}

TEST_F(MakeSampleTool, DefaultsMatchTheLibrary) {
  ASSERT_EQ(run("--kind=im --length=351937 -o " + output_.string()), 0);
  EXPECT_EQ(output_bytes(), default_picture(Kind::im));
}

TEST_F(MakeSampleTool, BadArgumentsExitWithTwo) {
  const std::string out = " -o " + output_.string();
  for (const std::string& arguments :
       {"--kind=bmp --length=351937" + out, "--kind=im --length=12x" + out,
        "--kind=im" + out, "--length=351937" + out,
        std::string("--kind=im --length=351937"),
        "--kind=im --length=351937 --bar-row=300" + out,
        "--kind=im --length=351937 --colour=red" + out}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(run(arguments), 2);
  }
  EXPECT_FALSE(std::filesystem::exists(output_));
}

}  // namespace
