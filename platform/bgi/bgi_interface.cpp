/*
 * Opens a 256-colour screen described by a driver text file and draws pixels, 8 x 8 text and bars
 * on the video adapter. initgraph finds and parses that file, looks up the wanted mode number and
 * sets the adapter's mode; a failure on the way leaves a code in result_ and the adapter
 * untouched. Text and bars go through putpixel, and the adapter drops what lies outside its
 * screen. closegraph returns to text mode if an initgraph has succeeded before it.
 */
#include "platform/bgi/bgi_interface.h"

#include <sstream>

#include "platform/bgi/bgi_font.h"

namespace ccd {
namespace {

constexpr std::string_view kDriverFile = "SVGA256.BGI";
constexpr std::string_view kSignature = "SVGA256 graphics driver";
constexpr uint8_t kTextMode = 0x03;

// Whether the adapter has the driver's mode as a 256-colour screen of the
// size the driver file gives it; if not, the screen is not opened at all.
bool adapter_shows(const BgiMode& offered) {
  const ModeInfo screen = describe_mode(offered.video_mode);
  return screen.graphics && screen.width == offered.width &&
         screen.height == offered.height;
}

}  // namespace

// The first line must start with the signature; anything may follow it there. Without it modes
// keeps its old content. A file with a signature but no usable mode line also fails, with modes
// emptied.
bool parse_bgi_driver(std::string_view text, std::vector<BgiMode>& modes) {
  std::istringstream lines{std::string(text)};
  std::string line;
  if (!std::getline(lines, line) || line.rfind(kSignature, 0) != 0)
    return false;
  modes.clear();
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    int number = 0, width = 0, height = 0;
    unsigned video_mode = 0;
    // The first three numbers are decimal and the last is hexadecimal: "2 640 480 5F" gives mode 2
    // with video mode 0x5F. A fresh stream for each line keeps std::hex from reaching the next
    // one. Blank or unreadable lines are skipped.
    if (!(words >> number >> width >> height >> std::hex >> video_mode))
      continue;
    modes.push_back({static_cast<int16_t>(number), static_cast<uint16_t>(width),
                     static_cast<uint16_t>(height),
                     static_cast<uint8_t>(video_mode)});
  }
  return !modes.empty();
}

bool BgiInterface::load_driver(std::string_view path,
                               std::vector<BgiMode>& modes) {
  const std::string names[] = {
      std::string(path) + "/" + std::string(kDriverFile),
      std::string(kDriverFile)};
  for (const std::string& name : names) {
    std::string text;
    if (!files_.read_text(name, text)) continue;
    if (parse_bgi_driver(text, modes)) return true;
    // A file that opens but does not parse ends the search, so the second name is tried only when
    // the first cannot be read.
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
    // Checked before set_mode, so a refused mode leaves the current screen and palette as they
    // were.
    if (!adapter_shows(offered)) {
      result_ = grNotDetected;
      return;
    }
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
  // Reading the code resets it: a second call returns grOk, so a caller that needs the value twice
  // must keep it.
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
  // Tested before the casts, which would wrap: 65536 would become column 0 and show up at the left
  // edge.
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
    // Bit 7 of a row is its leftmost pixel, so column c is tested with 0x80 >> c.
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        if (glyph[r] & (0x80 >> c)) putpixel(x + c, y + r, colour_);
    x += 8;
  }
}

int BgiInterface::textwidth(std::string_view text) const {
  return 8 * static_cast<int>(text.size());
}

// Both corners are included: bar(0, 0, 9, 9) sets 100 pixels. If right < left or bottom < top,
// nothing is drawn.
void BgiInterface::bar(int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) putpixel(x, y, fill_colour_);
}

void BgiInterface::cleardevice() { video_.fill(0); }

void BgiInterface::closegraph() {
  if (!opened_) return;
  opened_ = false;
  video_.set_mode(kTextMode);
}

}  // namespace ccd
