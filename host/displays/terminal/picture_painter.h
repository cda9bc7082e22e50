// Turns the emulated graphics screen into what a terminal shows: through
// libchafa, as kitty or iTerm images, sixels or coloured Unicode symbols.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/displays/terminal/chafa_library.h"
#include "host/displays/terminal/picture_layout.h"
#include "pc/video/video_adapter.h"

namespace ccd {

class PicturePainter {
 public:
  // The form asked for, or with TerminalForm::automatic the best one the
  // terminal speaks as chafa tells it from the environment.
  PicturePainter(const ChafaLibrary& chafa, TerminalForm form,
                 char** environment);
  ~PicturePainter();
  PicturePainter(const PicturePainter&) = delete;
  PicturePainter& operator=(const PicturePainter&) = delete;

  TerminalForm form() const { return form_; }
  // chafa's cell in pixels, for terminals that do not tell theirs.
  int default_cell_width() const { return default_cell_w_; }
  int default_cell_height() const { return default_cell_h_; }

  // The bytes that draw the screen in the layout's cells, leaving the
  // colours reset.
  std::string paint(const VideoAdapter& video, const PictureLayout& layout);

 private:
  void fill_rgb(const VideoAdapter& video, const PictureLayout& layout,
                int& width, int& height);
  std::string print_canvas(const PictureLayout& layout, int width, int height);

  const ChafaLibrary& chafa_;
  ChafaTermInfo* term_info_ = nullptr;
  TerminalForm form_;
  ChafaCanvasMode canvas_mode_ = CHAFA_CANVAS_MODE_TRUECOLOR;
  int default_cell_w_ = 10;
  int default_cell_h_ = 20;
  std::vector<uint8_t> rgb_;
};

}  // namespace ccd
