/*
 * Turns one frame of the emulated screen into a string of terminal bytes, as an image sequence or
 * as rows of coloured text, and leaves sending them to the caller. Construction settles what later
 * frames rely on: the form, the symbol set, the colour mode and the sequences chafa prints with.
 * Painting then branches on the form: pixel forms scale into a frame buffer and encode it, while
 * symbols go through an RGBA buffer and a chafa canvas made for that call. Both buffers are
 * members reused from frame to frame, so one painter must not paint on two threads at once. An
 * empty string means that there is nothing to draw.
 */
#include "host/displays/terminal/picture_painter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "host/common/environment_setting.h"
#include "host/displays/terminal/image_protocols.h"
#include "host/displays/terminal/sixel_image.h"
#include "pc/video/palette_rgb.h"

namespace ccd {

namespace {

// kitty keeps every image it was sent; each new frame replaces the last.
constexpr std::string_view kKittyDeleteAll = "\x1b_Ga=d,d=A,q=2\x1b\\";

// The first match wins, so a terminal that has both kitty images and sixels gets kitty. It must
// see the info before the fallback sequences are merged in, or it would report what the fallback
// has and not what the terminal speaks.
TerminalForm detected_form(const ChafaLibrary& chafa, ChafaTermInfo* info) {
  if (chafa.term_info_have_seq(info,
                               CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
    return TerminalForm::kitty;
  if (chafa.term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
    return TerminalForm::iterm;
  if (chafa.term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
    return TerminalForm::sixel;
  return TerminalForm::symbols;
}

bool says_truecolor(char** environment) {
  const auto colour = environment_setting(environment, "COLORTERM");
  return colour == "truecolor" || colour == "24bit";
}

// The Linux console shows 16 foreground and 8 background colours.
bool linux_console(char** environment) {
  return environment_setting(environment, "TERM") == "linux";
}

// The colours symbols are drawn in: as many as the terminal takes.
ChafaCanvasMode symbol_colours(const ChafaLibrary& chafa, ChafaTermInfo* info,
                               char** environment) {
  // Tested first, so that a COLORTERM of truecolor cannot override the console's limit.
  if (linux_console(environment)) return CHAFA_CANVAS_MODE_INDEXED_16_8;
  if (says_truecolor(environment) ||
      chafa.term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
    return CHAFA_CANVAS_MODE_TRUECOLOR;
  if (chafa.term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
    return CHAFA_CANVAS_MODE_INDEXED_240;
  if (chafa.term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16))
    return CHAFA_CANVAS_MODE_INDEXED_16;
  // No colour sequence is known: only the default colours and their inverse are left.
  return CHAFA_CANVAS_MODE_FGBG_BGFG;
}

// Both count from 1, as the layout does: row 5, column 11 gives ESC[5;11H.
void cursor_to(int row, int column, std::string& out) {
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

// A constructor cannot return a failure, so it leaves one in unusable_ and this passes it on; the
// half-usable painter is destroyed on the way out.
Outcome<std::unique_ptr<PicturePainter>> PicturePainter::open(
    const ChafaLibrary& chafa, TerminalForm form,
    std::optional<SymbolSet> symbols, char** environment) {
  std::unique_ptr<PicturePainter> painter(
      new PicturePainter(chafa, form, symbols, environment));
  if (painter->unusable_) return *painter->unusable_;
  return painter;
}

// The initialisers depend on the order in which the members are declared: term_info_ feeds
// detected_, which form_ takes for automatic.
PicturePainter::PicturePainter(const ChafaLibrary& chafa, TerminalForm form,
                               std::optional<SymbolSet> symbols,
                               char** environment)
    : chafa_(chafa),
      term_info_(
          chafa.term_db_detect(chafa.term_db_get_default(), environment)),
      detected_(detected_form(chafa, term_info_)),
      iterm_known_(chafa.term_info_have_seq(term_info_,
                                            CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)),
      form_(form == TerminalForm::automatic ? detected_ : form),
      symbols_(symbols.value_or(terminal_symbol_set(environment))) {
  // By now form_ is resolved, so only the argument still tells a sixel form that was detected from
  // one that was asked for.
  if (form_ == TerminalForm::sixel) {
    if (const Outcome<const SixelLibrary*> sixel = load_sixel())
      sixel_ = *sixel;
    else if (form == TerminalForm::automatic)
      form_ = TerminalForm::symbols;
    else
      unusable_ = sixel.failure();
  }
  // Has to come before the supplement below, which could add colour sequences the terminal was not
  // detected to have.
  canvas_mode_ = symbol_colours(chafa, term_info_, environment);
  // A form asked for that the terminal was not detected to speak is sent
  // all the same, in its common sequences.
  ChafaTermInfo* fallback =
      chafa.term_db_get_fallback_info(chafa.term_db_get_default());
  if (fallback) {
    chafa.term_info_supplement(term_info_, fallback);
    chafa.term_info_unref(fallback);
  }
  // This config serves only to read chafa's default cell size.
  ChafaCanvasConfig* config = chafa.config_new();
  chafa.config_get_cell_geometry(config, &default_cell_w_, &default_cell_h_);
  chafa.config_unref(config);
}

PicturePainter::~PicturePainter() {
  if (term_info_) chafa_.term_info_unref(term_info_);
}

TerminalForm PicturePainter::default_form() const {
  // Asked anew because form_ may be another form altogether, in which case the constructor never
  // tried libsixel.
  if (detected_ == TerminalForm::sixel && !load_sixel())
    return TerminalForm::symbols;
  return detected_;
}

std::string PicturePainter::erase() const {
  return form_ == TerminalForm::kitty ? std::string(kKittyDeleteAll)
                                      : std::string();
}

std::string PicturePainter::paint(const VideoAdapter& video,
                                  const PictureLayout& layout) {
  if (layout.columns <= 0 || layout.rows <= 0) return {};
  std::string out;
  if (form_ == TerminalForm::symbols)
    out = paint_symbols(video, layout);
  else
    out = paint_pixels(video, layout);
  // The reset follows only a real picture, so that an empty result stays empty for the caller.
  if (!out.empty()) out += "\x1b[0m";
  return out;
}

// The frame at its whole scale, every pixel one of the screen's.
std::string PicturePainter::paint_pixels(const VideoAdapter& video,
                                         const PictureLayout& layout) {
  if (!scale_frame(video, layout, frame_)) return {};
  std::string image;
  switch (form_) {
    case TerminalForm::kitty:
      image = kitty_image(frame_);
      break;
    case TerminalForm::iterm:
      image = iterm_image(frame_);
      break;
    case TerminalForm::sixel:
      // sixel_ is null only when loading failed, and open() hands out no painter of sixel form
      // then.
      if (sixel_) image = sixel_image(*sixel_, frame_);
      break;
    // Neither gets here: the constructor resolves automatic, and paint() sends symbols elsewhere.
    case TerminalForm::automatic:
    case TerminalForm::symbols:
      break;
  }
  // Checked before the delete sequence is added, so a frame that fails to encode leaves the last
  // kitty picture standing.
  if (image.empty()) return {};
  std::string out;
  out.reserve(image.size() + 32);
  // Must precede the new image, which it would otherwise delete too.
  if (form_ == TerminalForm::kitty) out += kKittyDeleteAll;
  cursor_to(layout.row, layout.column, out);
  out += image;
  return out;
}

// The screen in 8-bit RGBA, four bytes a pixel, for chafa to scale to the
// cells: chafa reads the rows of packed RGB at a stride of its own, which
// shears a picture whose rows are not a multiple of four bytes long.
bool PicturePainter::fill_rgba(const VideoAdapter& video) {
  // Widened before multiplying, so that the product is not computed in int.
  const size_t count = static_cast<size_t>(video.width()) * video.height();
  const std::vector<uint8_t>& indexes = video.pixels();
  if (count == 0 || indexes.size() < count) return false;
  const Rgb8Palette colours = rgb8_palette(video.palette());
  rgba_.resize(count * 4);
  uint8_t* target = rgba_.data();
  for (size_t i = 0; i < count; ++i, target += 4) {
    const auto& rgb = colours[indexes[i]];
    target[0] = rgb[0];
    target[1] = rgb[1];
    target[2] = rgb[2];
    // Fully opaque, so that chafa blends no background into the picture.
    target[3] = 255;
  }
  return true;
}

std::string PicturePainter::paint_symbols(const VideoAdapter& video,
                                          const PictureLayout& layout) {
  if (!fill_rgba(video)) return {};
  ChafaCanvasConfig* config = chafa_.config_new();
  chafa_.config_set_geometry(config, layout.columns, layout.rows);
  chafa_.config_set_canvas_mode(config, canvas_mode_);
  chafa_.config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
  ChafaSymbolMap* symbols = chafa_.symbol_map_new();
  const ChafaSymbols chosen = chafa_symbols(symbols_);
  chafa_.symbol_map_add_by_tags(symbols,
                                static_cast<ChafaSymbolTags>(chosen.tags));
  // A range includes both ends, so each call adds a single symbol to those the tags chose.
  for (const uint32_t symbol : chosen.symbols)
    chafa_.symbol_map_add_by_range(symbols, symbol, symbol);
  chafa_.config_set_symbol_map(config, symbols);
  // The config holds its own copy of the map, as the canvas does of the config, so each can be
  // released once handed over.
  chafa_.symbol_map_unref(symbols);
  ChafaCanvas* canvas = chafa_.canvas_new(config);
  chafa_.config_unref(config);
  if (canvas == nullptr) return {};
  chafa_.canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED,
                                rgba_.data(), video.width(), video.height(),
                                video.width() * 4);
  GString* printed = chafa_.canvas_print(canvas, term_info_);
  chafa_.canvas_unref(canvas);
  if (printed == nullptr) return {};
  // A view into chafa's string, which therefore has to outlive the loop below.
  const std::string_view text(printed->str, printed->len);
  std::string out;
  out.reserve(text.size() + 16 * static_cast<size_t>(layout.rows));
  // Row by row, each placed on its own, so that the picture may stand
  // anywhere on the screen.
  size_t start = 0;
  // For "ab\ncd", 5 bytes long, start goes 0, 3, 6 and the loop ends past the text. The bound on
  // rows keeps a trailing newline from placing an extra row under the picture.
  for (int row = 0; start <= text.size() && row < layout.rows; ++row) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    cursor_to(layout.row + row, layout.column, out);
    out += text.substr(start, end - start);
    start = end + 1;
  }
  // TRUE frees the characters along with the GString; out has its own copy by now.
  chafa_.string_free(printed, TRUE);
  return out;
}

}  // namespace ccd
