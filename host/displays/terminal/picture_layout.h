// Where the graphics screen goes on a terminal, and how large: kept free
// of the terminal so that it can be checked on its own.
#pragma once

#include "host/displays/terminal/terminal_form.h"

namespace ccd {

// The size of a terminal as TIOCGWINSZ tells it; a pixel size of 0 is
// not known (many terminals and multiplexers do not tell it).
struct TerminalSize {
  int columns = 0;
  int rows = 0;
  int width_px = 0;
  int height_px = 0;
  bool operator==(const TerminalSize&) const = default;
};

// Whether the terminal tells a pixel size its cells can be taken from
// (one smaller than its cells is not believed).
bool pixel_size_known(TerminalSize terminal);

// No frame is ever drawn wider or higher than this many pixels, whatever
// size the terminal tells: it bounds the bytes and the memory of a frame.
inline constexpr int kFramePixelBudget = 4096;

// Nor is a picture of symbols ever drawn on more columns or rows than
// these, the cells of a 4K screen (3840 x 2160 pixels) in xterm's small
// font of 6 x 10 pixels. chafa works on 8 x 8 pixels a cell, some 460
// bytes of memory a cell all told: 640 x 216 cells take about 65 MB, and
// a frame of them is a few MB of text at most.
struct CellBudget {
  int columns;
  int rows;
};
inline constexpr CellBudget kFrameCellBudget{640, 216};

// The largest image a terminal draws, as it tells it; 0 x 0 where it
// tells none.
struct ImageLimit {
  int width = 0;
  int height = 0;
  bool operator==(const ImageLimit&) const = default;
};

struct PictureLayout {
  int column = 1;  // the top-left cell of the picture, 1-based
  int row = 1;
  int columns = 0;  // the picture's size in cells
  int rows = 0;
  int cell_width = 0;  // one cell in pixels, as the picture counts them
  int cell_height = 0;
  int image_width = 0;  // the frame as drawn, in pixels (pixel forms)
  int image_height = 0;
  int scale = 0;  // the whole factor, 0 when shrunk to fit
  // The budget, not the terminal, bounded the picture (symbols).
  bool cut_to_budget = false;
  bool operator==(const PictureLayout&) const = default;
};

// The layout of a frame of frame_w x frame_h on a terminal of the given
// size. The last row stays free for messages. A form that draws pixels
// (kitty, iTerm, sixel) scales the frame by the largest whole factor that
// fits, or when even one to one does not fit shrinks it with its shape
// kept (fit_frame_size); cells
// are the terminal's own when its pixel size is known, the given default
// cell otherwise. Symbols fill as many cells as fit with the frame's shape
// kept, cells taken of the same shape. Either way the picture stays within
// its budget: kFramePixelBudget, or kFrameCellBudget for symbols, and a
// pixel form's within the limit the terminal told. The picture is
// centred. All sizes 0 when nothing fits.
PictureLayout lay_out_picture(int frame_w, int frame_h, TerminalSize terminal,
                              TerminalForm form, int default_cell_w,
                              int default_cell_h, ImageLimit limit = {});

}  // namespace ccd
