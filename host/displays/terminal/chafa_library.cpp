#include "host/displays/terminal/chafa_library.h"

#include <dlfcn.h>

#include <optional>

namespace ccd {

namespace {

constexpr const char* kLibraryName = "libchafa.so.0";

template <class Function>
bool look_up(void* handle, const char* name, Function& function,
             std::string& error) {
  function = reinterpret_cast<Function>(::dlsym(handle, name));
  if (function == nullptr)
    error = std::string(kLibraryName) + " has no " + name;
  return function != nullptr;
}

std::optional<ChafaLibrary> open_library(std::string& error) {
  void* handle = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    error = "cannot load " + std::string(kLibraryName) +
            (reason ? std::string(": ") + reason : std::string());
    return std::nullopt;
  }
  ChafaLibrary chafa{};
  const bool complete =
      look_up(handle, "chafa_term_db_get_default", chafa.term_db_get_default,
              error) &&
      look_up(handle, "chafa_term_db_detect", chafa.term_db_detect, error) &&
      look_up(handle, "chafa_term_info_have_seq", chafa.term_info_have_seq,
              error) &&
      look_up(handle, "chafa_term_info_unref", chafa.term_info_unref, error) &&
      look_up(handle, "chafa_term_db_get_fallback_info",
              chafa.term_db_get_fallback_info, error) &&
      look_up(handle, "chafa_term_info_supplement", chafa.term_info_supplement,
              error) &&
      look_up(handle, "chafa_canvas_config_new", chafa.config_new, error) &&
      look_up(handle, "chafa_canvas_config_unref", chafa.config_unref, error) &&
      look_up(handle, "chafa_canvas_config_set_geometry",
              chafa.config_set_geometry, error) &&
      look_up(handle, "chafa_canvas_config_get_cell_geometry",
              chafa.config_get_cell_geometry, error) &&
      look_up(handle, "chafa_canvas_config_set_cell_geometry",
              chafa.config_set_cell_geometry, error) &&
      look_up(handle, "chafa_canvas_config_set_canvas_mode",
              chafa.config_set_canvas_mode, error) &&
      look_up(handle, "chafa_canvas_config_set_pixel_mode",
              chafa.config_set_pixel_mode, error) &&
      look_up(handle, "chafa_canvas_config_set_symbol_map",
              chafa.config_set_symbol_map, error) &&
      look_up(handle, "chafa_symbol_map_new", chafa.symbol_map_new, error) &&
      look_up(handle, "chafa_symbol_map_add_by_tags",
              chafa.symbol_map_add_by_tags, error) &&
      look_up(handle, "chafa_symbol_map_unref", chafa.symbol_map_unref,
              error) &&
      look_up(handle, "chafa_canvas_new", chafa.canvas_new, error) &&
      look_up(handle, "chafa_canvas_unref", chafa.canvas_unref, error) &&
      look_up(handle, "chafa_canvas_draw_all_pixels",
              chafa.canvas_draw_all_pixels, error) &&
      look_up(handle, "chafa_canvas_print", chafa.canvas_print, error) &&
      look_up(handle, "chafa_set_n_threads", chafa.set_n_threads, error) &&
      // GLib comes with the library; its symbols are found through it.
      look_up(handle, "g_string_free", chafa.string_free, error);
  if (!complete) {
    ::dlclose(handle);
    return std::nullopt;
  }
  return chafa;  // the handle stays open for the rest of the process
}

struct LoadResult {
  std::optional<ChafaLibrary> functions;
  std::string error;
};

}  // namespace

const ChafaLibrary* load_chafa(std::string& error) {
  // Loaded once: the library stays mapped, so its table can be shared.
  static const LoadResult result = [] {
    LoadResult loaded;
    loaded.functions = open_library(loaded.error);
    return loaded;
  }();
  if (!result.functions) {
    error = result.error;
    return nullptr;
  }
  return &*result.functions;
}

}  // namespace ccd
