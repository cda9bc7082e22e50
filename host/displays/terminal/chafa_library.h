// libchafa, loaded when a run first shows its picture on a terminal, so
// that no other run maps it (nor GLib, which it pulls in). The functions
// the terminal display uses, looked up once.
#pragma once

#include <chafa.h>

#include <memory>
#include <string>

#include "support/outcome.h"

namespace ccd {

struct ChafaLibrary {
  decltype(&chafa_term_db_get_default) term_db_get_default;
  decltype(&chafa_term_db_detect) term_db_detect;
  decltype(&chafa_term_info_have_seq) term_info_have_seq;
  decltype(&chafa_term_info_unref) term_info_unref;
  decltype(&chafa_term_db_get_fallback_info) term_db_get_fallback_info;
  decltype(&chafa_term_info_supplement) term_info_supplement;
  decltype(&chafa_canvas_config_new) config_new;
  decltype(&chafa_canvas_config_unref) config_unref;
  decltype(&chafa_canvas_config_set_geometry) config_set_geometry;
  decltype(&chafa_canvas_config_get_cell_geometry) config_get_cell_geometry;
  decltype(&chafa_canvas_config_set_cell_geometry) config_set_cell_geometry;
  decltype(&chafa_canvas_config_set_canvas_mode) config_set_canvas_mode;
  decltype(&chafa_canvas_config_set_pixel_mode) config_set_pixel_mode;
  decltype(&chafa_canvas_config_set_symbol_map) config_set_symbol_map;
  decltype(&chafa_symbol_map_new) symbol_map_new;
  decltype(&chafa_symbol_map_add_by_tags) symbol_map_add_by_tags;
  decltype(&chafa_symbol_map_add_by_range) symbol_map_add_by_range;
  decltype(&chafa_symbol_map_unref) symbol_map_unref;
  decltype(&chafa_canvas_new) canvas_new;
  decltype(&chafa_canvas_unref) canvas_unref;
  decltype(&chafa_canvas_draw_all_pixels) canvas_draw_all_pixels;
  decltype(&chafa_canvas_print) canvas_print;
  decltype(&g_string_free) string_free;
};

// The library, or why not: it cannot be loaded or lacks a function.
// Loaded once per process and kept.
Outcome<const ChafaLibrary*> load_chafa();

}  // namespace ccd
