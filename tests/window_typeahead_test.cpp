// Keys typed ahead in a real window, on a virtual X server of the test's
// own: while more keys are already waiting, a screen the next key changes
// at once is not drawn, and the window shows the screen the last key
// leaves. Screenshots among the keys still see every screen. Skipped when
// Xvfb is not installed.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/displays/window/window_display.h"
#include "pc/video/video_adapter.h"
#include "picture_files/png_file.h"

extern char** environ;

namespace ccd {
namespace {

// Xvfb on a display it picks itself and names through a pipe once it
// accepts clients; DISPLAY points at it for the rest of the process.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> words{"Xvfb",      "-displayfd", fd,
                                   "-screen",   "0",          "1024x768x24",
                                   "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const bool spawned = ::posix_spawnp(&pid_, "Xvfb", &actions, nullptr,
                                        argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (!spawned) pid_ = -1;
    if (spawned) read_display(fds[0]);
    ::close(fds[0]);
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ready() const { return ready_; }

 private:
  void read_display(int fd) {
    std::string number;
    pollfd watched{fd, POLLIN, 0};
    char c = 0;
    while (::poll(&watched, 1, 20000) == 1 && ::read(fd, &c, 1) == 1 &&
           c != '\n')
      number += c;
    if (number.empty()) return;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    // No message bus runs beside this server; one that is not there keeps
    // SDL from starting one, which leaves memory a sanitizer reports.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    ready_ = true;
  }

  pid_t pid_ = -1;
  bool ready_ = false;
};

void push_key(SDL_Keycode sym, SDL_Scancode scancode) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = scancode;
  SDL_PushEvent(&event);
}

void fill(VideoAdapter& video, uint8_t index) {
  for (uint16_t y = 0; y < video.height(); ++y)
    for (uint16_t x = 0; x < video.width(); ++x) video.write_pixel(x, y, index);
}

// The colour the window's surface holds in its middle, and the colour a
// palette index is drawn in there.
uint32_t shown_colour() {
  for (Uint32 id = 1; id < 16; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) {
      SDL_Surface* surface = SDL_GetWindowSurface(window);
      const auto* row = static_cast<const uint8_t*>(surface->pixels) +
                        static_cast<ptrdiff_t>(surface->h / 2) * surface->pitch;
      uint32_t value = 0;
      std::memcpy(&value, row + (surface->w / 2) * 4, 4);
      return value;
    }
  }
  return 0;
}
uint32_t colour_of(const VideoAdapter& video, uint8_t index) {
  for (Uint32 id = 1; id < 16; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) {
      const Rgb6& c = video.palette()[index];
      return SDL_MapRGB(SDL_GetWindowSurface(window)->format,
                        intensity_6_to_8(c.r), intensity_6_to_8(c.g),
                        intensity_6_to_8(c.b));
    }
  }
  return 0;
}

TEST(WindowTypeAhead, OnlyTheScreenTheLastWaitingKeyLeavesIsDrawn) {
  const VirtualDisplay display;
  if (!display.ready()) GTEST_SKIP() << "Xvfb cannot be started";
  ASSERT_TRUE(sdl_window_reachable()) << SDL_GetError();
  std::vector<int> screenshot_saw;  // the index each screenshot saw
  // A server that has just started may still refuse a window now and then
  // when many start at once; a few tries ride that out.
  std::unique_ptr<HostDisplay> window;
  for (int attempt = 0; attempt < 5 && !window; ++attempt) {
    if (attempt > 0) SDL_Delay(200);
    window = open_sdl_window(
        {.title = "type ahead",
         .save_screenshot =
             [&](const VideoAdapter& video, const std::vector<PictureText>&) {
               screenshot_saw.push_back(video.pixel(0, 0));
               return std::string("saved");
             },
         .start = {.scale = 1}});
  }
  ASSERT_TRUE(window) << SDL_GetError();
  VideoAdapter video;
  video.set_mode(0x13);
  fill(video, 1);
  // The server shows, places and sizes a new window in its own time: the
  // window takes those events (and draws again) until none is left.
  window->present(video);
  for (int round = 0; round < 100; ++round) {
    SDL_Delay(20);
    SDL_PumpEvents();
    if (!SDL_HasEvent(SDL_WINDOWEVENT)) break;
    window->present(video);
  }
  ASSERT_EQ(shown_colour(), colour_of(video, 1));

  // Three keys and a screenshot between the first two, typed at once. The
  // program draws a new screen for each key and presents it before it
  // waits for the next, as the host does.
  push_key(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  push_key(SDLK_F12, SDL_SCANCODE_F12);
  push_key(SDLK_LEFT, SDL_SCANCODE_LEFT);
  push_key(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  fill(video, 2);
  window->present(video);
  EXPECT_EQ(shown_colour(), colour_of(video, 1)) << "a screen the next "
                                                    "key changes was drawn";
  const struct {
    uint8_t scan;
    uint8_t next_screen;
    bool drawn;
  } steps[] = {{0x4D, 3, false}, {0x4B, 4, false}, {0x4D, 5, true}};
  for (const auto& step : steps) {
    const std::optional<PcKey> key = window->wait_key(video);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->scan, step.scan);
    fill(video, step.next_screen);
    window->present(video);
    EXPECT_EQ(shown_colour(),
              colour_of(video, step.drawn ? step.next_screen : 1))
        << "after the key with scan code " << int{step.scan};
  }
  // The screenshot was saved of the screen its key wait showed.
  EXPECT_EQ(screenshot_saw, (std::vector<int>{3}));
}

}  // namespace
}  // namespace ccd
