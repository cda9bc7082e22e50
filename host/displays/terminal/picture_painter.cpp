#include "host/displays/terminal/picture_painter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "host/picture_files/png_file.h"

namespace ccd {

namespace {

// kitty keeps every image it was sent; each new frame replaces the last.
constexpr std::string_view kKittyDeleteAll = "\x1b_Ga=d,d=A,q=2\x1b\\";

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
  for (char** entry = environment; entry && *entry; ++entry) {
    const std::string_view setting(*entry);
    if (setting == "COLORTERM=truecolor" || setting == "COLORTERM=24bit")
      return true;
  }
  return false;
}

// The colours symbols are drawn in: as many as the terminal takes.
ChafaCanvasMode symbol_colours(const ChafaLibrary& chafa, ChafaTermInfo* info,
                               char** environment) {
  if (says_truecolor(environment) ||
      chafa.term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
    return CHAFA_CANVAS_MODE_TRUECOLOR;
  if (chafa.term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
    return CHAFA_CANVAS_MODE_INDEXED_240;
  if (chafa.term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16))
    return CHAFA_CANVAS_MODE_INDEXED_16;
  return CHAFA_CANVAS_MODE_FGBG_BGFG;
}

ChafaPixelMode pixel_mode(TerminalForm form) {
  switch (form) {
    case TerminalForm::kitty:
      return CHAFA_PIXEL_MODE_KITTY;
    case TerminalForm::iterm:
      return CHAFA_PIXEL_MODE_ITERM2;
    case TerminalForm::sixel:
      return CHAFA_PIXEL_MODE_SIXELS;
    case TerminalForm::automatic:
    case TerminalForm::symbols:
      break;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

void cursor_to(int row, int column, std::string& out) {
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

PicturePainter::PicturePainter(const ChafaLibrary& chafa, TerminalForm form,
                               char** environment)
    : chafa_(chafa),
      term_info_(
          chafa.term_db_detect(chafa.term_db_get_default(), environment)),
      form_(form == TerminalForm::automatic ? detected_form(chafa, term_info_)
                                            : form) {
  // Measured on 640 x 480 frames: the pixel forms spend their time in
  // steps that chafa does not share out (the sixel palette's sort, the
  // image encoding), so its worker threads only add waiting, most of all
  // on a busy machine (sixels 12 ms on one thread, 14 to 25 ms on many);
  // symbols gain from them (-1: one per processor, chafa's default).
  chafa.set_n_threads(form_ == TerminalForm::symbols ? -1 : 1);
  canvas_mode_ = form_ == TerminalForm::symbols
                     ? symbol_colours(chafa, term_info_, environment)
                     : CHAFA_CANVAS_MODE_TRUECOLOR;
  // A form asked for that the terminal was not detected to speak is sent
  // all the same, in its common sequences.
  ChafaTermInfo* fallback =
      chafa.term_db_get_fallback_info(chafa.term_db_get_default());
  if (fallback) {
    chafa.term_info_supplement(term_info_, fallback);
    chafa.term_info_unref(fallback);
  }
  ChafaCanvasConfig* config = chafa.config_new();
  chafa.config_get_cell_geometry(config, &default_cell_w_, &default_cell_h_);
  chafa.config_unref(config);
}

PicturePainter::~PicturePainter() {
  if (term_info_) chafa_.term_info_unref(term_info_);
}

std::string PicturePainter::paint(const VideoAdapter& video,
                                  const PictureLayout& layout) {
  if (layout.columns <= 0 || layout.rows <= 0) return {};
  int width = 0;
  int height = 0;
  fill_rgb(video, layout, width, height);
  if (width <= 0 || height <= 0) return {};
  return print_canvas(layout, width, height);
}

// The screen in 8-bit RGB. Where the frame is drawn by a whole factor, it
// is scaled here, each screen pixel a square, into a picture of exactly
// the canvas's pixels, so that chafa draws it one to one. Otherwise chafa
// scales the frame itself.
void PicturePainter::fill_rgb(const VideoAdapter& video,
                              const PictureLayout& layout, int& width,
                              int& height) {
  const int frame_w = video.width();
  const int frame_h = video.height();
  const std::vector<uint8_t>& indexes = video.pixels();
  if (indexes.size() < static_cast<size_t>(frame_w) * frame_h) return;
  const Rgb8Palette colours = rgb8_palette(video.palette());
  const bool whole = form_ != TerminalForm::symbols && layout.scale >= 1;
  const int k = whole ? layout.scale : 1;
  width = whole ? layout.columns * layout.cell_width : frame_w;
  height = whole ? layout.rows * layout.cell_height : frame_h;
  rgb_.assign(static_cast<size_t>(width) * height * 3, 0);
  const int shown_w = std::min(frame_w * k, width);
  const int shown_h = std::min(frame_h * k, height);
  for (int y = 0; y < shown_h; ++y) {
    const uint8_t* source =
        indexes.data() + static_cast<size_t>(y / k) * frame_w;
    uint8_t* target = rgb_.data() + static_cast<size_t>(y) * width * 3;
    for (int x = 0; x < shown_w; ++x, target += 3) {
      const auto& rgb = colours[source[x / k]];
      target[0] = rgb[0];
      target[1] = rgb[1];
      target[2] = rgb[2];
    }
  }
}

std::string PicturePainter::print_canvas(const PictureLayout& layout, int width,
                                         int height) {
  ChafaCanvasConfig* config = chafa_.config_new();
  chafa_.config_set_geometry(config, layout.columns, layout.rows);
  if (form_ != TerminalForm::symbols)
    chafa_.config_set_cell_geometry(config, layout.cell_width,
                                    layout.cell_height);
  chafa_.config_set_canvas_mode(config, canvas_mode_);
  chafa_.config_set_pixel_mode(config, pixel_mode(form_));
  if (form_ == TerminalForm::symbols) {
    // Block elements only: a picture, not line art, in its own colours.
    ChafaSymbolMap* symbols = chafa_.symbol_map_new();
    chafa_.symbol_map_add_by_tags(
        symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK |
                                              CHAFA_SYMBOL_TAG_SPACE));
    chafa_.config_set_symbol_map(config, symbols);
    chafa_.symbol_map_unref(symbols);
  }
  ChafaCanvas* canvas = chafa_.canvas_new(config);
  chafa_.config_unref(config);
  if (canvas == nullptr) return {};
  chafa_.canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb_.data(), width,
                                height, width * 3);
  GString* printed = chafa_.canvas_print(canvas, term_info_);
  chafa_.canvas_unref(canvas);
  if (printed == nullptr) return {};
  const std::string_view text(printed->str, printed->len);

  std::string out;
  out.reserve(text.size() + 16 * static_cast<size_t>(layout.rows) + 32);
  if (form_ == TerminalForm::kitty) out += kKittyDeleteAll;
  if (form_ == TerminalForm::symbols) {
    // Row by row, each placed on its own, so that the picture may stand
    // anywhere on the screen.
    size_t start = 0;
    for (int row = 0; start <= text.size() && row < layout.rows; ++row) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      cursor_to(layout.row + row, layout.column, out);
      out += text.substr(start, end - start);
      start = end + 1;
    }
  } else {
    cursor_to(layout.row, layout.column, out);
    out += text;
  }
  out += "\x1b[0m";
  chafa_.string_free(printed, TRUE);
  return out;
}

}  // namespace ccd
