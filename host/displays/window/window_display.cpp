#include "host/displays/window/window_display.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/common/frame_fit.h"
#include "host/displays/window/sdl_keymap.h"
#include "host/displays/window/window_frame.h"
#include "host/displays/window/window_icon.h"
#include "host/displays/window/window_title.h"
#include "pc/video/video_adapter.h"

namespace ccd {

namespace {

// The program's icon in the title bar and the task switcher; a window
// without it is no worse off, so a failure is ignored.
void set_window_icon(SDL_Window* window) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(kWindowIconRgba), kWindowIconSide, kWindowIconSide,
      32, kWindowIconSide * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

bool set_in_environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// SDL's own signal handlers would turn Ctrl+C in the terminal into a
// window close that only takes effect at the next key; without them the
// run stops as promptly as one without a window. The window is drawn in
// software straight to its X11 or Wayland surface (window_frame.h): plenty
// for one frame per key, and no graphics driver starts worker threads in
// the process.
void set_sdl_hints() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // With only an X11 desktop named, probing for Wayland as well would
  // just print complaints when that desktop is not there.
  if (set_in_environment("DISPLAY") && !set_in_environment("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

// The video drivers that run without any screen to look at.
bool shows_picture(const char* driver) {
  return driver != nullptr && std::strcmp(driver, "dummy") != 0 &&
         std::strcmp(driver, "offscreen") != 0;
}

// Holds SDL's video subsystem for as long as it lives, and shuts SDL down
// completely when nothing else of it is in use.
class SdlVideo {
 public:
  SdlVideo() : initialised_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
  ~SdlVideo() {
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  bool usable() const {
    return initialised_ && shows_picture(SDL_GetCurrentVideoDriver());
  }

 private:
  bool initialised_;
};

struct WindowDestroyer {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDestroyer>;

class WindowDisplay final : public HostDisplay {
 public:
  WindowDisplay(std::unique_ptr<SdlVideo> sdl, WindowPtr window,
                ScreenshotSaver save_screenshot, MessageTeller tell,
                WindowStart start)
      : sdl_(std::move(sdl)),
        window_(std::move(window)),
        title_(SDL_GetWindowTitle(window_.get())),
        input_(std::move(save_screenshot),
               [this, tell = std::move(tell)](const std::string& line) {
                 if (tell) tell(line);
                 show_in_title(line);
               }),
        start_(start) {}

  void present(const VideoAdapter& video) override;
  std::optional<PcKey> wait_key(const VideoAdapter& video) override;
  void describe(const std::vector<PictureText>& texts) override {
    input_.describe(texts);
  }
  void name_picture(const PictureName& name) override {
    SDL_SetWindowTitle(window_.get(), title_.name(name).c_str());
  }

 private:
  void size_window_for(int width, int height);
  void draw(const VideoAdapter& video);
  void pump();
  void handle(const SDL_Event& event);
  void handle_window_event(const SDL_WindowEvent& event);
  void handle_key(const SDL_KeyboardEvent& event);
  void toggle_fullscreen();
  void set_fullscreen(bool full);
  void show_in_title(const std::string& message);
  void restore_title_when_due();

  std::unique_ptr<SdlVideo> sdl_;  // first, so that it is closed last
  WindowPtr window_;
  WindowFrame frame_;
  bool redraw_ = false;  // the window's contents were lost
  int sized_for_w_ = 0;  // the frame size the window was last fitted to
  int sized_for_h_ = 0;
  bool resize_pending_ = false;  // sized for while on the full screen
  bool shown_ = false;
  bool presented_ = false;  // present() since the last key was taken
  bool closed_ = false;
  WindowTitle title_;  // before input_, which tells it its messages
  DisplayInput input_;
  WindowStart start_;
};

void WindowDisplay::present(const VideoAdapter& video) {
  if (video.width() != sized_for_w_ || video.height() != sized_for_h_)
    size_window_for(video.width(), video.height());
  if (!shown_) {
    // The hint of how to end is a timer of the window's own, kept while
    // the program waits for keys; the emulated screen never shows it.
    SDL_SetWindowTitle(window_.get(), title_.start(SDL_GetTicks64()).c_str());
    SDL_ShowWindow(window_.get());
    if (start_.fullscreen) SDL_ShowCursor(SDL_DISABLE);
    shown_ = true;
  }
  presented_ = true;
  pump();
  // Keys typed ahead change the screen again at once, and the program
  // presents again before it waits for the next one: only the screen the
  // last of them leaves is drawn.
  if (!input_.has_key()) draw(video);
}

// The host presents the frame just before it asks for a key; a second
// present of the same frame would only double the time to the next one.
std::optional<PcKey> WindowDisplay::wait_key(const VideoAdapter& video) {
  if (!presented_) present(video);
  presented_ = false;
  for (;;) {
    if (const auto key = input_.next_key(video)) return key;
    if (closed_) return std::nullopt;
    SDL_Event event;
    const int wait_ms = title_.wait_ms(SDL_GetTicks64());
    if (wait_ms >= 0) {
      // A message in the title: wake in time to take it away.
      if (SDL_WaitEventTimeout(&event, wait_ms) != 0) handle(event);
    } else if (SDL_WaitEvent(&event) == 0) {
      closed_ = true;  // no more events
    } else {
      handle(event);
    }
    restore_title_when_due();
    // Contents lost while waiting are drawn again, unless a key came with
    // them: the program draws the screen it leaves and presents it.
    if (redraw_ && !input_.has_key()) draw(video);
  }
}

void WindowDisplay::show_in_title(const std::string& message) {
  SDL_SetWindowTitle(window_.get(),
                     title_.show(message, SDL_GetTicks64()).c_str());
}

void WindowDisplay::restore_title_when_due() {
  if (const auto title = title_.expire(SDL_GetTicks64()))
    SDL_SetWindowTitle(window_.get(), title->c_str());
}

// A new screen size gets the window's first size again, unless the
// window fills the screen. The window never gets smaller than the screen
// one to one, where the panel's text is still readable.
void WindowDisplay::size_window_for(int width, int height) {
  sized_for_w_ = width;
  sized_for_h_ = height;
  SDL_SetWindowMinimumSize(window_.get(), width, height);
  resize_pending_ = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN;
  if (resize_pending_) return;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_.get()));
  SDL_DisplayMode desktop{};
  int scale = std::max(1, start_.scale);
  if (start_.scale == 0 && SDL_GetDesktopDisplayMode(display, &desktop) == 0)
    scale = initial_scale(width, height, desktop.w, desktop.h);
  SDL_SetWindowSize(window_.get(), width * scale, height * scale);
  SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

// Only the frame's rectangle goes to the desktop, unless the bars had to
// be drawn as well.
void WindowDisplay::draw(const VideoAdapter& video) {
  redraw_ = false;
  const auto update = frame_.draw(SDL_GetWindowSurface(window_.get()), video);
  if (!update) return;
  if (update->whole)
    SDL_UpdateWindowSurface(window_.get());
  else
    SDL_UpdateWindowSurfaceRects(window_.get(), &update->rect, 1);
}

void WindowDisplay::pump() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
  restore_title_when_due();
}

void WindowDisplay::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      handle_window_event(event.window);
      break;
    case SDL_KEYDOWN:
      handle_key(event.key);
      break;
    default:
      break;
  }
}

void WindowDisplay::handle_window_event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
      frame_.forget();
      redraw_ = true;
      break;
    default:
      break;
  }
}

void WindowDisplay::handle_key(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& key = event.keysym;
  switch (window_command(key.scancode, key.mod)) {
    case WindowCommand::toggle_fullscreen:
      if (event.repeat == 0) toggle_fullscreen();
      return;
    case WindowCommand::screenshot:
      if (event.repeat == 0) input_.add_screenshot();
      return;
    case WindowCommand::none:
      break;
  }
  // Held keys repeat, as the PC's keyboard does.
  if (const auto pc_key = translate_key(key.sym, key.scancode, key.mod))
    input_.add_key(*pc_key);
}

void WindowDisplay::toggle_fullscreen() {
  set_fullscreen(!(SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN));
}

void WindowDisplay::set_fullscreen(bool full) {
  SDL_SetWindowFullscreen(window_.get(),
                          full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(full ? SDL_DISABLE : SDL_ENABLE);
  // Back from the full screen with a screen size never fitted in a window.
  if (!full && resize_pending_) size_window_for(sized_for_w_, sized_for_h_);
  frame_.forget();
  redraw_ = true;
}

// Events the window has no use for would only wake the wait for a key.
void ignore_unused_events() {
  for (const Uint32 type :
       {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
        SDL_KEYUP, SDL_TEXTINPUT, SDL_TEXTEDITING})
    SDL_EventState(type, SDL_IGNORE);
}

}  // namespace

bool sdl_window_reachable() {
  set_sdl_hints();
  const SdlVideo sdl;
  return sdl.usable();
}

std::unique_ptr<HostDisplay> open_sdl_window(const WindowRequest& request) {
  set_sdl_hints();
  auto sdl = std::make_unique<SdlVideo>();
  if (!sdl->usable()) return nullptr;
  // Hidden until the first present() gives the screen size to fit.
  WindowPtr window{SDL_CreateWindow(
      request.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
      640, 480,
      SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
          (request.start.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0))};
  if (!window) return nullptr;
  set_window_icon(window.get());
  SDL_StopTextInput();
  ignore_unused_events();
  return std::make_unique<WindowDisplay>(std::move(sdl), std::move(window),
                                         request.save_screenshot, request.tell,
                                         request.start);
}

ScreenRect fit_frame(int frame_w, int frame_h, int area_w, int area_h) {
  const FrameFit fit = fit_frame_size(frame_w, frame_h, area_w, area_h);
  if (fit == FrameFit{}) return {};  // nothing to fit, or nowhere
  return {(area_w - fit.width) / 2, (area_h - fit.height) / 2, fit.width,
          fit.height};
}

int initial_scale(int frame_w, int frame_h, int desktop_w, int desktop_h) {
  if (frame_w <= 0 || frame_h <= 0) return 1;
  const int usable_w = desktop_w * 9 / 10;
  const int usable_h = desktop_h * 9 / 10;
  return std::max(1, std::min(usable_w / frame_w, usable_h / frame_h));
}

}  // namespace ccd
