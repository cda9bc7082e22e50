// Synthetic CCD picture files: a textured Earth scene with a bar and a few
// spikes, written in the raw layout the picture loader reads, plus small
// helpers that tests use to build exact fixtures byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "program/intake/picture_geometry.h"

namespace ccd::samples {

// The kind of picture file; it fixes the header length and where (if
// anywhere) the exposure time stamp sits.
enum class Kind { plain, im, act };

// Layout of the pixel data that follows the header.
inline constexpr uint32_t full_picture_bytes = 351'680;  // rows 0..575
inline constexpr uint32_t good_length_short = 351'937;
inline constexpr uint32_t good_length_long = 352'192;
inline constexpr uint32_t default_unix_time = 699'800'865;  // 5 Mar 1992

struct SampleSettings {
  Kind kind = Kind::im;
  uint32_t length = good_length_short;  // whole file, header included
  uint32_t unix_time = default_unix_time;
  uint32_t seed = 1;
  // First-field row where a brightness step starts (-1: no bar). The same
  // step starts at row bar_row + 288 in the second field.
  int bar_row = 150;
  int bar_step = 12;  // grey levels (byte / 4) added from the bar on
  int spikes = 6;     // isolated single-pixel spikes
};

// Header length in bytes: 37 (plain), 286 (im) or 370 (act).
uint32_t header_length(Kind kind);

// Byte position of the time stamp; meaningless for the plain kind.
uint32_t time_stamp_offset(Kind kind);

// Byte position in the file of picture row `row`, column `column`. Honours
// the short row 288. Throws std::out_of_range for a column the row lacks.
size_t data_offset(Kind kind, int row, int column);

// Writes the 32-bit little-endian time stamp where the kind keeps it, as far
// as the file reaches. Does nothing for the plain kind.
void put_unix_time(std::vector<uint8_t>& file, Kind kind, uint32_t unix_time);

// A file of `length` bytes whose every data byte is `byte`; the header is
// zero apart from the time stamp.
std::vector<uint8_t> make_flat(Kind kind, uint32_t length, uint8_t byte,
                               uint32_t unix_time = 0);

// Sets one pixel byte. Throws std::out_of_range if the file is too short.
void set_pixel(std::vector<uint8_t>& file, Kind kind, int row, int column,
               uint8_t byte);

// The textured Earth picture that `settings` describe; the same settings always
// give the same bytes. Header bytes other than the time stamp are non-zero
// filler. Throws std::invalid_argument for settings it cannot honour.
std::vector<uint8_t> make_picture(const SampleSettings& settings);

}  // namespace ccd::samples
