#include "host/native/window_loader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/native/search_places.h"

namespace ccd {

namespace {

namespace fs = std::filesystem;

bool set_in_environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// A desktop to show the window on, or a video driver the user has chosen
// (such as kmsdrm on a text console). Without either, a run on a server
// stays headless without loading the module or probing devices.
bool desktop_or_chosen_driver() {
  return set_in_environment("DISPLAY") ||
         set_in_environment("WAYLAND_DISPLAY") ||
         set_in_environment("SDL_VIDEODRIVER");
}

// The module is not unloaded again: SDL may leave handlers and threads of
// the desktop libraries behind that must outlive the window.
Outcome<const WindowModule*> load_module_file(const fs::path& file) {
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return Failure{dlerror()};
  const auto entry =
      reinterpret_cast<WindowModuleEntry>(dlsym(handle, kWindowModuleEntry));
  const WindowModule* module = entry ? entry() : nullptr;
  if (module == nullptr || module->request_size != sizeof(WindowRequest))
    return Failure{file.string() + " is not the window module of this build"};
  return module;
}

Outcome<const WindowModule*> load_module() {
  const fs::path dir = running_program().parent_path();
  const fs::path beside = dir / kWindowModuleFile;
  const fs::path installed =
      (dir / CCD_WINDOW_MODULE_DIR / kWindowModuleFile).lexically_normal();
  for (const fs::path& file : {beside, installed}) {
    std::error_code missing;
    if (fs::exists(file, missing)) return load_module_file(file);
  }
  return Failure{std::string(kWindowModuleFile) +
                 " is neither beside the program nor in " +
                 installed.parent_path().string()};
}

}  // namespace

bool window_display_reachable() {
  if (!desktop_or_chosen_driver()) return false;
  const Outcome<const WindowModule*> module = load_module();
  return module && (*module)->reachable();
}

Outcome<std::unique_ptr<HostDisplay>> open_window_display(
    const WindowRequest& request) {
  const Failure no_display{"no display to open a window on"};
  if (!desktop_or_chosen_driver()) return no_display;
  const Outcome<const WindowModule*> module = load_module();
  if (!module)
    return Failure{"the window display cannot be loaded: " + module.reason()};
  if (!(*module)->reachable()) return no_display;
  std::unique_ptr<HostDisplay> window = (*module)->open(request);
  if (!window) return Failure{"the window cannot be opened"};
  return window;
}

}  // namespace ccd
