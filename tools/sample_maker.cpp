#include "tools/sample_maker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace ccd::samples {
namespace {

// Grey levels are file bytes divided by 4.
constexpr int max_level = 63;
// The scene stays this dark so that a bar of up to 12 levels never clips.
constexpr int max_scene_level = 51;
// Pixels differing by more than this from both horizontal neighbours count
// as spikes to the enhancement; the clean scene must have none.
constexpr int spike_threshold = 4;
// Planted spikes stand out from both neighbours by at least this much.
constexpr int spike_contrast = 16;
constexpr int max_spikes = 1000;
constexpr double space_level = 2.0;

// Small, portable generator (splitmix64) so that a seed means the same
// bytes on every platform.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) {
    return static_cast<int>(next() % static_cast<uint64_t>(n));
  }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

 private:
  uint64_t state_;
};

uint32_t hash_point(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h ^ (h >> 15)) * 0xC2B2AE3Du;
  h ^= static_cast<uint32_t>(y) * 0x27D4EB2Fu;
  h = (h ^ (h >> 13)) * 0x165667B1u;
  return h ^ (h >> 16);
}

double lattice_value(int32_t x, int32_t y, uint32_t seed) {
  return (hash_point(x, y, seed) >> 8) * 0x1.0p-24;
}

double fade(double t) { return t * t * (3.0 - 2.0 * t); }

double smoothstep(double edge0, double edge1, double v) {
  const double t = (v - edge0) / (edge1 - edge0);
  return t <= 0.0 ? 0.0 : t >= 1.0 ? 1.0 : fade(t);
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Smoothly interpolated lattice noise in [0, 1).
double value_noise(double x, double y, uint32_t seed) {
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const auto ix = static_cast<int32_t>(fx);
  const auto iy = static_cast<int32_t>(fy);
  const double tx = fade(x - fx);
  const double ty = fade(y - fy);
  const double top =
      lerp(lattice_value(ix, iy, seed), lattice_value(ix + 1, iy, seed), tx);
  const double bottom = lerp(lattice_value(ix, iy + 1, seed),
                             lattice_value(ix + 1, iy + 1, seed), tx);
  return lerp(top, bottom, ty);
}

// Fractal sum of octaves, normalised to [0, 1).
double fbm(double x, double y, uint32_t seed, int octaves) {
  double total = 0.0;
  double weight = 0.0;
  double amplitude = 1.0;
  for (int octave = 0; octave < octaves; ++octave) {
    total += amplitude * value_noise(x, y, seed + 977u * octave);
    weight += amplitude;
    amplitude *= 0.5;
    x *= 2.0;
    y *= 2.0;
  }
  return total / weight;
}

// Where the Earth sits and how its weather runs; varied a little per seed.
struct Scene {
  uint32_t seed;
  double centre_x;
  double centre_y;
  double radius;
  double band_angle;
  double band_phase;
  double gain_slope = 0.0;  // illumination gradient down the frame
};

Scene make_scene(uint32_t seed) {
  Random random(seed ^ 0x5CE7E5u);
  Scene scene{};
  scene.seed = seed;
  // The limb runs from the top edge to the bottom edge with the space on the
  // right, so the first and last lines of the frame see as much Earth.
  scene.centre_x = -540.0 + 60.0 * random.unit();
  scene.centre_y = 278.0 + 20.0 * random.unit();
  scene.radius = 880.0 + 60.0 * random.unit();
  scene.band_angle = 0.25 + 0.3 * random.unit();
  scene.band_phase = 2.0 * std::numbers::pi * random.unit();
  return scene;
}

double ground_level(const Scene& scene, double x, double y) {
  const double land = smoothstep(
      0.50, 0.56, fbm(x / 190.0, y / 150.0, scene.seed ^ 0xA11Du, 4));
  const double sea =
      10.0 + 2.0 * fbm(x / 40.0, y / 40.0, scene.seed ^ 0x5EAu, 3);
  const double soil =
      17.0 + 9.0 * fbm(x / 14.0, y / 14.0, scene.seed ^ 0x50110u, 4);
  return lerp(sea, soil, land);
}

double cloud_cover(const Scene& scene, double x, double y) {
  const double c = std::cos(scene.band_angle);
  const double s = std::sin(scene.band_angle);
  const double along = x * c + y * s;
  const double across = y * c - x * s;
  const double bands = 0.5 + 0.5 * std::sin(across / 60.0 + scene.band_phase);
  const double n = fbm(along / 170.0, across / 38.0, scene.seed ^ 0xC10Du, 5);
  return smoothstep(0.42, 0.72, 0.7 * n + 0.3 * bands);
}

double surface_level(const Scene& scene, double x, double y) {
  const double cover = cloud_cover(scene, x, y);
  const double ground = cover < 1.0 ? ground_level(scene, x, y) : 0.0;
  if (cover <= 0.0) return ground;
  const double cloud =
      35.0 + 14.0 * fbm(x / 25.0, y / 25.0, scene.seed ^ 0xB417u, 3);
  return lerp(ground, cloud, cover);
}

// Brightness above the black of space, before the illumination gain.
double lit_level(const Scene& scene, double x, double y) {
  const double r = std::hypot(x - scene.centre_x, y - scene.centre_y);
  const double depth = scene.radius - r;  // > 0 inside the Earth
  const double inside = smoothstep(0.0, 14.0, depth);
  const double glow = 6.0 * std::exp(-std::abs(depth) / 9.0);
  double above = glow * (1.0 - inside);
  if (inside > 0.0) {
    const double cosine =
        std::sqrt(std::max(0.0, 1.0 - (r / scene.radius) * (r / scene.radius)));
    const double earth =
        surface_level(scene, x, y) * (0.75 + 0.25 * std::sqrt(cosine));
    above += inside * (earth - space_level);
  }
  const double dx = (x - kRowPixels / 2.0) / (kRowPixels / 2.0);
  const double dy = (y - kFrameRows / 2.0) / (kFrameRows / 2.0);
  const double vignette = 1.0 - 0.1 * (dx * dx + dy * dy);
  return above * vignette;
}

double gain(const Scene& scene, int line) {
  const double half = (kFrameRows - 1) / 2.0;
  return std::max(0.3, 1.0 + scene.gain_slope * (line - half) / half);
}

double line_brightness(const Scene& scene, int line) {
  double total = 0.0;
  for (int x = 0; x < kRowPixels; ++x) total += lit_level(scene, x, line);
  return total;
}

// Rows 287 and 289 are compared by the bar detection although they are the
// last and first lines of the frame; a gentle illumination gradient makes
// them equally bright.
void balance_top_and_bottom(Scene& scene) {
  const int top = 1;
  const int bottom = kFrameRows - 2;
  const double top_sum = line_brightness(scene, top);
  const double bottom_sum = line_brightness(scene, bottom);
  const double half = (kFrameRows - 1) / 2.0;
  const double reach = (bottom - half) / half;
  const double slope =
      (top_sum - bottom_sum) / (reach * (top_sum + bottom_sum));
  scene.gain_slope = std::clamp(slope, -0.4, 0.4);
}

int scene_level(const Scene& scene, int line, int column) {
  const double noise =
      1.2 * (lattice_value(column, line, scene.seed ^ 0x4015Eu) - 0.5);
  const double level =
      space_level + lit_level(scene, column, line) * gain(scene, line) + noise;
  return std::clamp(static_cast<int>(std::lround(level)), 0, max_scene_level);
}

// Frame line shown by a file row: field one on even lines, field two (from
// row 289) on odd lines; the short row 288 sits just above the frame.
int frame_line(int row) {
  if (row < kShortRow) return 2 * row;
  if (row == kShortRow) return -1;
  return 2 * (row - kShortRow - 1) + 1;
}

int row_length(int row) {
  return row == kShortRow ? kShortRowPixels : kRowPixels;
}

// Leaves no pixel that differs by more than the threshold from both
// neighbours (the last column's right neighbour counts as 0), so that the
// only spikes are the planted ones. Pulling a pixel within reach of its left
// neighbour cannot make that neighbour a spike.
void remove_natural_spikes(std::vector<uint8_t>& levels) {
  const int last = static_cast<int>(levels.size()) - 1;
  for (int c = 1; c <= last; ++c) {
    const int left = levels[c - 1];
    const int right = c < last ? levels[c + 1] : 0;
    const int self = levels[c];
    if (std::abs(self - left) > spike_threshold &&
        std::abs(self - right) > spike_threshold) {
      levels[c] = static_cast<uint8_t>(
          std::clamp(self, left - spike_threshold, left + spike_threshold));
    }
  }
}

bool in_bar(const SampleSettings& settings, int row) {
  if (settings.bar_row < 0) return false;
  if (row < kFieldRows) return row >= settings.bar_row;
  return row >= settings.bar_row + kFieldRows;
}

void apply_bar(std::vector<uint8_t>& levels, int step) {
  for (uint8_t& level : levels) {
    level = static_cast<uint8_t>(std::clamp(level + step, 0, max_level));
  }
}

std::vector<uint8_t> row_levels(const Scene& scene,
                                const SampleSettings& settings, int row) {
  std::vector<uint8_t> levels(row_length(row));
  const int line = frame_line(row);
  for (int c = 0; c < row_length(row); ++c) {
    levels[c] = static_cast<uint8_t>(scene_level(scene, line, c));
  }
  remove_natural_spikes(levels);
  if (in_bar(settings, row)) apply_bar(levels, settings.bar_step);
  return levels;
}

int rows_reached(const SampleSettings& settings) {
  const uint32_t header = header_length(settings.kind);
  if (settings.length <= header) return 0;
  int rows = 0;
  while (data_offset(settings.kind, rows, 0) < settings.length) ++rows;
  return rows;
}

bool row_complete(const SampleSettings& settings, int row) {
  return data_offset(settings.kind, row, row_length(row) - 1) < settings.length;
}

// Rows the enhancement pass looks at: 0..277 and 289..565.
bool row_enhanced(int row) { return row <= 277 || (row >= 289 && row <= 565); }

bool smooth_pair(const std::vector<uint8_t>& levels, int a, int b) {
  return std::abs(levels[a] - levels[b]) <= spike_threshold;
}

// A spike value standing well clear of both neighbours, or -1 if none does.
int spike_value(int left, int right, bool prefer_bright) {
  const bool bright_fits = std::max(left, right) + spike_contrast <= max_level;
  const bool dark_fits = std::min(left, right) - spike_contrast >= 0;
  if (bright_fits && (prefer_bright || !dark_fits)) return max_level;
  if (dark_fits) return 0;
  return -1;
}

struct SpikeSite {
  int row;
  int column;
};

bool far_from(const std::vector<SpikeSite>& placed, SpikeSite site) {
  return std::none_of(placed.begin(), placed.end(), [&](SpikeSite other) {
    return other.row == site.row && std::abs(other.column - site.column) < 6;
  });
}

// A spike goes only where the pixels just outside its neighbours match
// them, so that it cannot turn a neighbour into a spike as well.
bool try_spike(std::vector<uint8_t>& levels, int column, bool prefer_bright) {
  if (!smooth_pair(levels, column - 2, column - 1) ||
      !smooth_pair(levels, column + 1, column + 2)) {
    return false;
  }
  const int value =
      spike_value(levels[column - 1], levels[column + 1], prefer_bright);
  if (value < 0) return false;
  levels[column] = static_cast<uint8_t>(value);
  return true;
}

void plant_spikes(std::vector<std::vector<uint8_t>>& rows,
                  const SampleSettings& settings) {
  std::vector<int> candidates;
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    if (row_enhanced(row) && row_complete(settings, row))
      candidates.push_back(row);
  }
  Random random(settings.seed ^ 0x5B1CEu);
  std::vector<SpikeSite> placed;
  for (int attempt = 0; attempt < 100'000 && !candidates.empty() &&
                        static_cast<int>(placed.size()) < settings.spikes;
       ++attempt) {
    const SpikeSite site{
        candidates[random.below(static_cast<int>(candidates.size()))],
        24 + random.below(kRowPixels - 48)};
    const bool prefer_bright = random.below(3) != 0;
    if (far_from(placed, site) &&
        try_spike(rows[site.row], site.column, prefer_bright)) {
      placed.push_back(site);
    }
  }
  if (static_cast<int>(placed.size()) < settings.spikes) {
    throw std::invalid_argument(
        "no room for " + std::to_string(settings.spikes) +
        " spikes in a file of " + std::to_string(settings.length) + " bytes");
  }
}

// Filler that looks like a camera's housekeeping block: a label and
// varying non-zero bytes, never the time stamp.
void fill_header(std::vector<uint8_t>& file, const SampleSettings& settings) {
  static constexpr std::array<char, 10> label = {'C', 'C', 'D', ' ', 'F',
                                                 'R', 'A', 'M', 'E', ' '};
  Random random(settings.seed ^ 0x4EADu);
  const size_t header =
      std::min<size_t>(header_length(settings.kind), file.size());
  for (size_t i = 0; i < header; ++i) {
    file[i] = static_cast<uint8_t>(1 + random.below(255));
  }
  for (size_t i = 0; i < label.size() && 16 + i < header; ++i) {
    file[16 + i] = static_cast<uint8_t>(label[i]);
  }
  put_unix_time(file, settings.kind, settings.unix_time);
}

// Low two bits vary like sensor noise; they vanish in the division by 4.
uint8_t level_to_byte(int level, int row, int column, uint32_t seed) {
  return static_cast<uint8_t>(level * 4 +
                              (hash_point(column, row, seed ^ 0xD17u) & 3u));
}

void write_rows(std::vector<uint8_t>& file, const SampleSettings& settings,
                const std::vector<std::vector<uint8_t>>& rows) {
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const size_t start = data_offset(settings.kind, row, 0);
    for (int c = 0; c < row_length(row) && start + c < file.size(); ++c) {
      file[start + c] = level_to_byte(rows[row][c], row, c, settings.seed);
    }
  }
}

void check_settings(const SampleSettings& settings) {
  if (settings.kind != Kind::plain && settings.kind != Kind::im &&
      settings.kind != Kind::act) {
    throw std::invalid_argument("unknown picture file kind");
  }
  if (settings.bar_row < -1 || settings.bar_row >= kFieldRows) {
    throw std::invalid_argument("bar row must be -1 or 0 to 287");
  }
  if (settings.bar_step < -max_level || settings.bar_step > max_level) {
    throw std::invalid_argument("bar step must be -63 to 63 grey levels");
  }
  if (settings.spikes < 0 || settings.spikes > max_spikes) {
    throw std::invalid_argument("spike count must be 0 to 1000");
  }
}

}  // namespace

uint32_t header_length(Kind kind) {
  switch (kind) {
    case Kind::plain:
      return kPlainHeader;
    case Kind::im:
      return kImHeader;
    case Kind::act:
      return kActHeader;
  }
  throw std::invalid_argument("unknown picture file kind");
}

uint32_t time_stamp_offset(Kind kind) { return kind == Kind::act ? 80 : 0; }

size_t data_offset(Kind kind, int row, int column) {
  if (row < 0 || column < 0 || column >= row_length(row)) {
    throw std::out_of_range("no pixel at row " + std::to_string(row) +
                            ", column " + std::to_string(column));
  }
  size_t position = header_length(kind);
  if (row <= kShortRow) {
    position += static_cast<size_t>(row) * kRowPixels;
  } else {
    position += static_cast<size_t>(row - 1) * kRowPixels + kShortRowPixels;
  }
  return position + column;
}

void put_unix_time(std::vector<uint8_t>& file, Kind kind, uint32_t unix_time) {
  if (kind == Kind::plain) return;
  const size_t start = time_stamp_offset(kind);
  for (size_t i = 0; i < 4 && start + i < file.size(); ++i) {
    file[start + i] = static_cast<uint8_t>(unix_time >> (8 * i));
  }
}

std::vector<uint8_t> make_flat(Kind kind, uint32_t length, uint8_t byte,
                               uint32_t unix_time) {
  std::vector<uint8_t> file(length, 0);
  std::fill(file.begin() + std::min<size_t>(header_length(kind), length),
            file.end(), byte);
  put_unix_time(file, kind, unix_time);
  return file;
}

void set_pixel(std::vector<uint8_t>& file, Kind kind, int row, int column,
               uint8_t byte) {
  const size_t position = data_offset(kind, row, column);
  if (position >= file.size()) {
    throw std::out_of_range("file too short for row " + std::to_string(row) +
                            ", column " + std::to_string(column));
  }
  file[position] = byte;
}

std::vector<uint8_t> make_picture(const SampleSettings& settings) {
  check_settings(settings);
  Scene scene = make_scene(settings.seed);
  balance_top_and_bottom(scene);
  std::vector<std::vector<uint8_t>> rows(rows_reached(settings));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    rows[row] = row_levels(scene, settings, row);
  }
  plant_spikes(rows, settings);
  std::vector<uint8_t> file(settings.length, 0);
  fill_header(file, settings);
  write_rows(file, settings, rows);
  return file;
}

}  // namespace ccd::samples
