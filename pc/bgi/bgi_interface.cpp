#include "pc/bgi/bgi_interface.h"

#include <charconv>
#include <optional>

#include "pc/bgi/bgi_font.h"

namespace ccd {
namespace {

constexpr std::string_view kDriverFile = "SVGA256.BGI";
constexpr std::string_view kSignature = "SVGA256 graphics driver";
constexpr uint8_t kTextMode = 0x03;
// Far more than any driver file needs; a longer file is no driver file,
// and reading stops there.
constexpr size_t kLongestDriverFile = 64 * 1024;
constexpr int16_t kHighestModeNumber = 0x7FFF;

// Whether the adapter has the driver's mode as a 256-colour screen of the
// size the driver file gives it; if not, the screen is not opened at all.
bool adapter_shows(const BgiMode& offered) {
  const ModeInfo screen = describe_mode(offered.video_mode);
  return screen.graphics && screen.width == offered.width &&
         screen.height == offered.height;
}

// The file's bytes, up to the limit; nullopt for a file that is longer or
// cannot be read to its end.
std::optional<std::string> read_driver_file(ByteFile& file) {
  std::string text;
  uint8_t byte = 0;
  ReadResult got;
  while ((got = file.read_byte(byte)) == ReadResult::byte) {
    if (text.size() == kLongestDriverFile) return std::nullopt;
    text += static_cast<char>(byte);
  }
  if (got == ReadResult::error) return std::nullopt;
  return text;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line split at runs of blanks.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && is_blank(line[at])) ++at;
    const size_t start = at;
    while (at < line.size() && !is_blank(line[at])) ++at;
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

// The whole word as a number of type T in the given base, digits only
// (no sign, no prefix); nullopt when it is anything else or out of range.
template <typename T>
std::optional<T> whole_number(std::string_view word, int base) {
  T value{};
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// "mode width height video-mode": decimal mode number, width and height,
// the adapter's mode number in hexadecimal.
std::optional<BgiMode> mode_line(std::string_view line) {
  const std::vector<std::string_view> words = words_of(line);
  if (words.size() != 4) return std::nullopt;
  const auto number = whole_number<uint16_t>(words[0], 10);
  const auto width = whole_number<uint16_t>(words[1], 10);
  const auto height = whole_number<uint16_t>(words[2], 10);
  const auto video_mode = whole_number<uint8_t>(words[3], 16);
  if (!number || *number > kHighestModeNumber || !width || !height ||
      !video_mode)
    return std::nullopt;
  return BgiMode{static_cast<int16_t>(*number), *width, *height, *video_mode};
}

}  // namespace

bool parse_bgi_driver(std::string_view text, std::vector<BgiMode>& modes) {
  modes.clear();
  const size_t first_end = text.find('\n');
  if (!text.substr(0, first_end).starts_with(kSignature)) return false;
  if (first_end == std::string_view::npos) return false;
  text.remove_prefix(first_end + 1);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (words_of(line).empty()) continue;  // blank lines are allowed
    const std::optional<BgiMode> mode = mode_line(line);
    if (!mode) {
      modes.clear();
      return false;
    }
    modes.push_back(*mode);
  }
  return !modes.empty();
}

bool BgiInterface::load_driver(std::string_view path,
                               std::vector<BgiMode>& modes) {
  const std::string names[] = {
      std::string(path) + "/" + std::string(kDriverFile),
      std::string(kDriverFile)};
  for (const std::string& name : names) {
    std::unique_ptr<ByteFile> file = files_.open_text(name);
    if (!file) continue;
    const std::optional<std::string> text = read_driver_file(*file);
    if (text && parse_bgi_driver(*text, modes)) return true;
    result_ = grInvalidDriver;
    return false;
  }
  result_ = grFileNotFound;
  return false;
}

void BgiInterface::initgraph(int16_t* driver, int16_t* mode,
                             std::string_view path) {
  if (*driver != kSvga256Driver) {
    result_ = grNotDetected;
    return;
  }
  std::vector<BgiMode> modes;
  if (!load_driver(path, modes)) return;
  for (const BgiMode& offered : modes) {
    if (offered.number != *mode) continue;
    if (!adapter_shows(offered)) {
      result_ = grNotDetected;
      return;
    }
    text_screen_ = console_.save();
    video_.set_mode(offered.video_mode);
    colour_ = 255;
    fill_colour_ = 255;
    opened_ = true;
    result_ = grOk;
    return;
  }
  result_ = grInvalidMode;
}

int16_t BgiInterface::graphresult() {
  const int16_t result = result_;
  result_ = grOk;
  return result;
}

std::string BgiInterface::grapherrormsg(int16_t code) const {
  switch (code) {
    case grOk:
      return "No error";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      return "Device driver file not found (SVGA256.BGI)";
    case grInvalidDriver:
      return "Invalid device driver file (SVGA256.BGI)";
    case grInvalidMode:
      return "Invalid graphics mode for selected driver";
    default:
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

void BgiInterface::putpixel(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x > 0xFFFF || y > 0xFFFF) return;
  video_.write_pixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                     colour);
}

void BgiInterface::putpixel_run(int x, int y, const uint8_t* colours, size_t n,
                                int step) {
  if (x < 0 || y < 0 || x > 0xFFFF || y > 0xFFFF) return;
  video_.write_run(static_cast<uint16_t>(x), static_cast<uint16_t>(y), colours,
                   n, step);
}

// Only the set pixels of each 8 x 8 cell take the colour.
void BgiInterface::outtextxy(int x, int y, std::string_view text) {
  for (char ch : text) {
    if (ch == '\0') break;
    const BgiGlyph& glyph = bgi_glyph(static_cast<uint8_t>(ch));
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        if (glyph[r] & (0x80 >> c)) putpixel(x + c, y + r, colour_);
    x += 8;
  }
}

int BgiInterface::textwidth(std::string_view text) const {
  return 8 * static_cast<int>(text.size());
}

void BgiInterface::bar(int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) putpixel(x, y, fill_colour_);
}

void BgiInterface::cleardevice() { video_.fill(0); }

void BgiInterface::closegraph() {
  if (!opened_) return;
  opened_ = false;
  video_.set_mode(kTextMode);
  if (text_screen_) console_.restore(*text_screen_);
  text_screen_.reset();
}

}  // namespace ccd
