// The graphics interface's default font: the glyphs it shares with the
// system font, blank and lit codes, and the shapes that make the marks,
// blocks, shades, box-drawing lines and accented letters what they are.
#include "pc/bgi/bgi_font.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "program/bios_output/font.h"

namespace ccd {
namespace {

bool lit(const BgiGlyph& g, int row, int col) {
  return (g[row] & (0x80 >> col)) != 0;
}

int lit_count(const BgiGlyph& g) {
  int n = 0;
  for (uint8_t row : g) n += std::popcount(row);
  return n;
}

uint8_t columns_used(const BgiGlyph& g) {
  uint8_t mask = 0;
  for (uint8_t row : g) mask |= row;
  return mask;
}

uint8_t reversed(uint8_t bits) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (bits & (1 << i)) r |= static_cast<uint8_t>(0x80 >> i);
  return r;
}

BgiGlyph mirrored(const BgiGlyph& g) {
  BgiGlyph m{};
  for (int r = 0; r < 8; ++r) m[r] = reversed(g[r]);
  return m;
}

std::string hex(int code) {
  const char* digits = "0123456789ABCDEF";
  return {digits[code >> 4], digits[code & 15], 'h'};
}

// Digits, both alphabets, the five marks and the solid block.
std::string shared_characters() {
  std::string s = "-./:\\\xDB";
  for (char c = '0'; c <= '9'; ++c) s += c;
  for (char c = 'A'; c <= 'Z'; ++c) s += c;
  for (char c = 'a'; c <= 'z'; ++c) s += c;
  return s;
}

bool shared(int code) {
  return shared_characters().find(static_cast<char>(code)) != std::string::npos;
}

TEST(BgiFont, SharesTheSystemFontsGlyphs) {
  const std::string chars = shared_characters();
  ASSERT_EQ(chars.size(), 68u);
  for (char ch : chars) {
    const uint8_t code = static_cast<uint8_t>(ch);
    SCOPED_TRACE(hex(code));
    const Glyph* system = glyph_for(code);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(bgi_glyph(code), *system);
  }
  EXPECT_EQ(bgi_glyph(0xDB),
            BgiGlyph({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(BgiFont, BlankCodesAreBlankAndEveryOtherIsLitAndDistinct) {
  for (int code : {0x00, 0x20, 0xFF})
    EXPECT_EQ(lit_count(bgi_glyph(static_cast<uint8_t>(code))), 0) << hex(code);
  std::map<BgiGlyph, int> seen;
  for (int code = 0x01; code <= 0xFE; ++code) {
    if (code == 0x20) continue;
    const BgiGlyph& g = bgi_glyph(static_cast<uint8_t>(code));
    EXPECT_GT(lit_count(g), 0) << hex(code);
    auto [it, fresh] = seen.emplace(g, code);
    EXPECT_TRUE(fresh) << hex(code) << " looks like " << hex(it->second);
  }
}

// Column 0 is the gap between neighbouring characters; only glyphs meant
// to join their neighbours (inverse symbols, shades, blocks, box drawing)
// and the shared glyphs as the system font has them may light it.
TEST(BgiFont, DesignedGlyphsLeaveColumnZeroAsTheGap) {
  const std::set<int> joining = {0x08, 0x0A};
  for (int code = 0x01; code <= 0xFE; ++code) {
    if (shared(code) || joining.count(code) || (code >= 0xB0 && code <= 0xDF))
      continue;
    EXPECT_EQ(columns_used(bgi_glyph(static_cast<uint8_t>(code))) & 0x80, 0)
        << hex(code);
  }
}

TEST(BgiFont, MarksHaveTheirShapes) {
  const BgiGlyph& underscore = bgi_glyph('_');
  for (int r = 0; r < 6; ++r) EXPECT_EQ(underscore[r], 0) << "row " << r;
  EXPECT_EQ(mirrored(bgi_glyph('[')), bgi_glyph(']'));
  EXPECT_EQ(mirrored(bgi_glyph('(')), bgi_glyph(')'));
  EXPECT_EQ(mirrored(bgi_glyph('{')), bgi_glyph('}'));

  // '|': one band of columns, lit in every row it covers, at least 6 high.
  const BgiGlyph& bar = bgi_glyph('|');
  std::vector<int> rows;
  for (int r = 0; r < 8; ++r)
    if (bar[r] != 0) {
      EXPECT_EQ(bar[r], columns_used(bar)) << "row " << r;
      rows.push_back(r);
    }
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(rows.back() - rows.front() + 1, static_cast<int>(rows.size()));
  EXPECT_LE(std::popcount(columns_used(bar)), 2);
}

TEST(BgiFont, BlocksAndShades) {
  struct Half {
    uint8_t code;
    BgiGlyph rows;
  };
  const Half halves[] = {
      {0xDC, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},              // lower half
      {0xDD, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},  // left
      {0xDE, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},  // right
      {0xDF, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},              // upper half
  };
  for (const Half& h : halves)
    EXPECT_EQ(bgi_glyph(h.code), h.rows) << hex(h.code);

  const int light = lit_count(bgi_glyph(0xB0));
  const int medium = lit_count(bgi_glyph(0xB1));
  const int dark = lit_count(bgi_glyph(0xB2));
  EXPECT_LT(light, medium);
  EXPECT_LT(medium, dark);
  EXPECT_LT(dark, 64);
}

// Which pixels of a box-drawing glyph touch one cell edge, as a bit mask
// along that edge (bit 0 the top or left end).
enum Edge { kLeft, kRight, kTop, kBottom };

uint8_t edge_profile(const BgiGlyph& g, Edge edge) {
  uint8_t profile = 0;
  for (int i = 0; i < 8; ++i) {
    const bool on = edge == kLeft    ? lit(g, i, 0)
                    : edge == kRight ? lit(g, i, 7)
                    : edge == kTop   ? lit(g, 0, i)
                                     : lit(g, 7, i);
    if (on) profile |= static_cast<uint8_t>(1 << i);
  }
  return profile;
}

// The straight lines themselves: single lines two pixels wide through the
// centre rows or columns 3 and 4, reaching both edges.
TEST(BgiFont, SingleLinesRunThroughTheCentreFromEdgeToEdge) {
  const BgiGlyph horizontal = {0, 0, 0, 0xFF, 0xFF, 0, 0, 0};
  const BgiGlyph vertical = {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18};
  EXPECT_EQ(bgi_glyph(0xC4), horizontal);
  EXPECT_EQ(bgi_glyph(0xB3), vertical);
  BgiGlyph cross{};
  for (int r = 0; r < 8; ++r) cross[r] = horizontal[r] | vertical[r];
  EXPECT_EQ(bgi_glyph(0xC5), cross);
}

// Every box-drawing character has exactly its arms, each reaching its
// edge with the same profile as every other arm of its weight, so any two
// characters whose arms meet join up. Arms: left, right, up, down; 0 none,
// 1 single, 2 double.
TEST(BgiFont, BoxDrawingArmsMeetTheirNeighbours) {
  const std::map<int, std::string> arms = {
      {0xB3, "0011"}, {0xB4, "1011"}, {0xB5, "2011"}, {0xB6, "1022"},
      {0xB7, "1002"}, {0xB8, "2001"}, {0xB9, "2022"}, {0xBA, "0022"},
      {0xBB, "2002"}, {0xBC, "2020"}, {0xBD, "1020"}, {0xBE, "2010"},
      {0xBF, "1001"}, {0xC0, "0110"}, {0xC1, "1110"}, {0xC2, "1101"},
      {0xC3, "0111"}, {0xC4, "1100"}, {0xC5, "1111"}, {0xC6, "0211"},
      {0xC7, "0122"}, {0xC8, "0220"}, {0xC9, "0202"}, {0xCA, "2220"},
      {0xCB, "2202"}, {0xCC, "0222"}, {0xCD, "2200"}, {0xCE, "2222"},
      {0xCF, "2210"}, {0xD0, "1120"}, {0xD1, "2201"}, {0xD2, "1102"},
      {0xD3, "0120"}, {0xD4, "0210"}, {0xD5, "0201"}, {0xD6, "0102"},
      {0xD7, "1122"}, {0xD8, "2211"}, {0xD9, "1010"}, {0xDA, "0101"},
  };
  constexpr uint8_t kSingle = 0x18;  // positions 3 and 4
  std::set<uint8_t> doubles;
  for (const auto& [code, weights] : arms) {
    const BgiGlyph& g = bgi_glyph(static_cast<uint8_t>(code));
    for (int e = 0; e < 4; ++e) {
      SCOPED_TRACE(hex(code) + " edge " + std::to_string(e));
      const uint8_t profile = edge_profile(g, static_cast<Edge>(e));
      switch (weights[e]) {
        case '0':
          EXPECT_EQ(profile, 0);
          break;
        case '1':
          EXPECT_EQ(profile, kSingle);
          break;
        default:
          doubles.insert(profile);
      }
    }
  }
  // One profile for every double arm: two lines apart, symmetric about
  // the centre, so it lines up from either side.
  ASSERT_EQ(doubles.size(), 1u);
  const uint8_t twin = *doubles.begin();
  EXPECT_EQ(std::popcount(twin), 2);
  EXPECT_EQ(std::popcount(static_cast<uint8_t>(twin & (twin << 1))), 0);
  EXPECT_EQ(twin, reversed(twin));
}

// An accented letter stands on its base letter's baseline row and carries
// its mark in the top two rows; a cedilla hangs below an otherwise
// unchanged letter.
TEST(BgiFont, AccentedLettersAreTheirBaseWithAMark) {
  const std::map<int, char> above = {
      {0x81, 'u'}, {0x82, 'e'}, {0x83, 'a'}, {0x84, 'a'}, {0x85, 'a'},
      {0x86, 'a'}, {0x88, 'e'}, {0x89, 'e'}, {0x8A, 'e'}, {0x8E, 'A'},
      {0x8F, 'A'}, {0x90, 'E'}, {0x93, 'o'}, {0x94, 'o'}, {0x95, 'o'},
      {0x96, 'u'}, {0x97, 'u'}, {0x98, 'y'}, {0x99, 'O'}, {0x9A, 'U'},
      {0xA0, 'a'}, {0xA2, 'o'}, {0xA3, 'u'}, {0xA4, 'n'}, {0xA5, 'N'},
  };
  for (const auto& [code, base_char] : above) {
    SCOPED_TRACE(hex(code));
    const BgiGlyph& g = bgi_glyph(static_cast<uint8_t>(code));
    const BgiGlyph& base = bgi_glyph(static_cast<uint8_t>(base_char));
    EXPECT_EQ(g[6], base[6]);
    EXPECT_EQ(g[7], base[7]);
    EXPECT_NE(g[0] | g[1], 0);
  }
  for (int code : {0x8B, 0x8C, 0x8D, 0xA1}) {  // i with its dot replaced
    const BgiGlyph& g = bgi_glyph(static_cast<uint8_t>(code));
    EXPECT_EQ(g[6], bgi_glyph('i')[6]) << hex(code);
    EXPECT_NE(g, bgi_glyph('i')) << hex(code);
  }
  for (auto [code, base_char] : {std::pair{0x80, 'C'}, {0x87, 'c'}}) {
    const BgiGlyph& g = bgi_glyph(static_cast<uint8_t>(code));
    const BgiGlyph& base = bgi_glyph(static_cast<uint8_t>(base_char));
    for (int r = 0; r < 7; ++r) EXPECT_EQ(g[r], base[r]) << hex(code);
    EXPECT_EQ(base[7], 0);
    EXPECT_NE(g[7], 0) << hex(code);
  }
}

}  // namespace
}  // namespace ccd
