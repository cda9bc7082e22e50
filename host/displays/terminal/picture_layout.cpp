#include "host/displays/terminal/picture_layout.h"

#include <algorithm>
#include <cstdint>

#include "host/common/frame_fit.h"

namespace ccd {

namespace {

int ceil_div(int a, int b) { return (a + b - 1) / b; }

// The cell of the terminal in pixels: its own when it tells its pixel
// size, the default otherwise.
void cell_size(TerminalSize terminal, int default_w, int default_h,
               PictureLayout& layout) {
  const bool known = pixel_size_known(terminal);
  layout.cell_width = known ? terminal.width_px / terminal.columns : default_w;
  layout.cell_height = known ? terminal.height_px / terminal.rows : default_h;
}

// The budget of pixels on one side, at most the terminal's limit (0: none).
int pixel_budget(int limit) {
  return limit > 0 ? std::min(limit, kFramePixelBudget) : kFramePixelBudget;
}

// The pixels of so many cells, at most the budget; with cells of one
// "pixel", the cells within a budget of cells.
int within_budget(int cells, int cell_pixels, int budget) {
  return static_cast<int>(
      std::min<int64_t>(int64_t{cells} * cell_pixels, budget));
}

// Whole factor if one fits, else shrunk with the shape kept; a picture
// sent to the terminal has at least one pixel each way.
void scale_image(int frame_w, int frame_h, int area_w, int area_h,
                 PictureLayout& layout) {
  const FrameFit fit = fit_frame_size(frame_w, frame_h, area_w, area_h);
  layout.scale = fit.scale;
  layout.image_width = std::max(1, fit.width);
  layout.image_height = std::max(1, fit.height);
}

// As many cells as fit, the frame's shape kept for cells of the given
// shape.
void fit_symbols(int frame_w, int frame_h, int columns, int rows,
                 PictureLayout& layout) {
  const int64_t cw = layout.cell_width;
  const int64_t ch = layout.cell_height;
  // Full width: how many rows would the frame's shape need?
  const int64_t rows_at_full_width =
      (int64_t{columns} * cw * frame_h + frame_w * ch / 2) / (frame_w * ch);
  if (rows_at_full_width <= rows) {
    layout.columns = columns;
    layout.rows = static_cast<int>(std::max<int64_t>(1, rows_at_full_width));
  } else {
    layout.rows = rows;
    layout.columns = static_cast<int>(std::clamp<int64_t>(
        (int64_t{rows} * ch * frame_w + frame_h * cw / 2) / (frame_h * cw), 1,
        columns));
  }
}

}  // namespace

bool pixel_size_known(TerminalSize terminal) {
  return terminal.width_px >= terminal.columns &&
         terminal.height_px >= terminal.rows && terminal.width_px > 0 &&
         terminal.height_px > 0;
}

PictureLayout lay_out_picture(int frame_w, int frame_h, TerminalSize terminal,
                              TerminalForm form, int default_cell_w,
                              int default_cell_h, ImageLimit limit) {
  PictureLayout layout;
  const int usable_rows = terminal.rows - 1;
  if (frame_w <= 0 || frame_h <= 0 || terminal.columns <= 0 ||
      usable_rows <= 0 || default_cell_w <= 0 || default_cell_h <= 0)
    return layout;
  cell_size(terminal, default_cell_w, default_cell_h, layout);
  if (form == TerminalForm::symbols) {
    fit_symbols(frame_w, frame_h,
                within_budget(terminal.columns, 1, kFrameCellBudget.columns),
                within_budget(usable_rows, 1, kFrameCellBudget.rows), layout);
    PictureLayout unbounded = layout;
    fit_symbols(frame_w, frame_h, terminal.columns, usable_rows, unbounded);
    layout.cut_to_budget =
        unbounded.columns != layout.columns || unbounded.rows != layout.rows;
  } else {
    scale_image(frame_w, frame_h,
                within_budget(terminal.columns, layout.cell_width,
                              pixel_budget(limit.width)),
                within_budget(usable_rows, layout.cell_height,
                              pixel_budget(limit.height)),
                layout);
    layout.columns = std::min(terminal.columns,
                              ceil_div(layout.image_width, layout.cell_width));
    layout.rows = std::min(usable_rows,
                           ceil_div(layout.image_height, layout.cell_height));
  }
  layout.column = 1 + (terminal.columns - layout.columns) / 2;
  layout.row = 1 + (usable_rows - layout.rows) / 2;
  return layout;
}

}  // namespace ccd
