// Turns the emulated graphics screen into what a terminal shows: the
// screen's own pixels as kitty or iTerm images (PNG) or sixels (libsixel),
// or coloured Unicode symbols through libchafa.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/displays/terminal/chafa_library.h"
#include "host/displays/terminal/picture_layout.h"
#include "host/displays/terminal/scaled_frame.h"
#include "host/displays/terminal/sixel_library.h"
#include "host/displays/terminal/symbol_sets.h"
#include "pc/video/video_adapter.h"
#include "support/outcome.h"

namespace ccd {

class PicturePainter {
 public:
  // The form asked for, or with TerminalForm::automatic the best one the
  // terminal speaks as chafa tells it from the environment. Sixels need
  // libsixel: when it cannot be loaded, a form found by itself falls back
  // to symbols, and one asked for fails with the reason. Symbols are drawn
  // from the set asked for, or the one the terminal's fonts are known to
  // hold.
  static Outcome<std::unique_ptr<PicturePainter>> open(
      const ChafaLibrary& chafa, TerminalForm form,
      std::optional<SymbolSet> symbols, char** environment);
  ~PicturePainter();
  PicturePainter(const PicturePainter&) = delete;
  PicturePainter& operator=(const PicturePainter&) = delete;

  TerminalForm form() const { return form_; }
  // The form TerminalForm::automatic gives, and whether the environment
  // names a terminal that shows iTerm2 images: what a form asked for is
  // set against.
  TerminalForm default_form() const;
  bool iterm_known() const { return iterm_known_; }
  // chafa's cell in pixels, for terminals that do not tell theirs.
  int default_cell_width() const { return default_cell_w_; }
  int default_cell_height() const { return default_cell_h_; }

  // The bytes that take the pictures drawn so far off the screen, for
  // terminals that keep them apart from its text (kitty).
  std::string erase() const;

  // The bytes that draw the screen in the layout's cells, leaving the
  // colours reset.
  std::string paint(const VideoAdapter& video, const PictureLayout& layout);

 private:
  PicturePainter(const ChafaLibrary& chafa, TerminalForm form,
                 std::optional<SymbolSet> symbols, char** environment);
  std::string paint_pixels(const VideoAdapter& video,
                           const PictureLayout& layout);
  std::string paint_symbols(const VideoAdapter& video,
                            const PictureLayout& layout);
  bool fill_rgba(const VideoAdapter& video);

  const ChafaLibrary& chafa_;
  ChafaTermInfo* term_info_ = nullptr;
  TerminalForm detected_;  // the best form the environment names
  bool iterm_known_ = false;
  TerminalForm form_;
  const SixelLibrary* sixel_ = nullptr;
  std::optional<Failure> unusable_;  // the form asked for cannot be drawn
  ChafaCanvasMode canvas_mode_ = CHAFA_CANVAS_MODE_TRUECOLOR;
  SymbolSet symbols_;
  int default_cell_w_ = 10;
  int default_cell_h_ = 20;
  std::vector<uint8_t> rgba_;  // the screen for chafa
  ScaledFrame frame_;          // the screen for the pixel forms
};

}  // namespace ccd
