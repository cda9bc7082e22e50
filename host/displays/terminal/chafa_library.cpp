/*
 * Binds libchafa at run time instead of linking to it: each function pointer of a ChafaLibrary is
 * looked up by its C name, and a library that cannot be used comes back as a failure value.
 * Callers go through load_chafa, which leaves the opening to load_once.
 */
#include "host/displays/terminal/chafa_library.h"

#include "support/loaded_library.h"

namespace ccd {

namespace {

Outcome<ChafaLibrary> open_library() {
  LoadedLibrary library("libchafa.so.0");
  ChafaLibrary chafa{};
  // A new function needs a line here as well as its field, or its pointer is never filled.
  library.find("chafa_term_db_get_default", chafa.term_db_get_default)
      .find("chafa_term_db_detect", chafa.term_db_detect)
      .find("chafa_term_info_have_seq", chafa.term_info_have_seq)
      .find("chafa_term_info_unref", chafa.term_info_unref)
      .find("chafa_term_db_get_fallback_info", chafa.term_db_get_fallback_info)
      .find("chafa_term_info_supplement", chafa.term_info_supplement)
      .find("chafa_canvas_config_new", chafa.config_new)
      .find("chafa_canvas_config_unref", chafa.config_unref)
      .find("chafa_canvas_config_set_geometry", chafa.config_set_geometry)
      .find("chafa_canvas_config_get_cell_geometry",
            chafa.config_get_cell_geometry)
      .find("chafa_canvas_config_set_cell_geometry",
            chafa.config_set_cell_geometry)
      .find("chafa_canvas_config_set_canvas_mode", chafa.config_set_canvas_mode)
      .find("chafa_canvas_config_set_pixel_mode", chafa.config_set_pixel_mode)
      .find("chafa_canvas_config_set_symbol_map", chafa.config_set_symbol_map)
      .find("chafa_symbol_map_new", chafa.symbol_map_new)
      .find("chafa_symbol_map_add_by_tags", chafa.symbol_map_add_by_tags)
      .find("chafa_symbol_map_add_by_range", chafa.symbol_map_add_by_range)
      .find("chafa_symbol_map_unref", chafa.symbol_map_unref)
      .find("chafa_canvas_new", chafa.canvas_new)
      .find("chafa_canvas_unref", chafa.canvas_unref)
      .find("chafa_canvas_draw_all_pixels", chafa.canvas_draw_all_pixels)
      .find("chafa_canvas_print", chafa.canvas_print)
      // GLib comes with the library; its symbols are found through it.
      .find("g_string_free", chafa.string_free);
  // The lookups are not checked one by one; this test decides for them all, and on failure the
  // table is dropped.
  if (Done kept = library.keep_if_complete(); !kept) return kept.failure();
  // The pointers outlive the local library object, so the keep above has to succeed before they
  // are handed out.
  return chafa;
}

}  // namespace

Outcome<const ChafaLibrary*> load_chafa() { return load_once(open_library); }

}  // namespace ccd
