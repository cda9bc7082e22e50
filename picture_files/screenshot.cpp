/*
 * Encodes the screen in memory, writes it to a temporary file in the current directory and links
 * that file to the first free numbered name, with a failure at any of these steps returned as the
 * message.
 */
#include "picture_files/screenshot.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "picture_files/png_file.h"
#include "picture_files/temporary_file.h"
#include "support/owned_fd.h"

namespace ccd {

namespace {

constexpr int kMostScreenshots = 100000;

std::string screenshot_name(int number) {
  char name[32];
  // Three digits at least: 7 gives ccdpic-shot-007.png and 1000 gives ccdpic-shot-1000.png.
  std::snprintf(name, sizeof name, "ccdpic-shot-%03d.png", number);
  return name;
}

// The whole file is linked to the first free name of the series, so that
// no file is ever overwritten, not even one another run saves meanwhile.
Outcome<std::string> save_in(int dir_fd, std::span<const uint8_t> bytes) {
  Outcome<std::unique_ptr<TemporaryFile>> file =
      TemporaryFile::write(dir_fd, screenshot_name(0), bytes);
  if (!file) return file.failure();
  for (int number = 0; number < kMostScreenshots; ++number) {
    const std::string name = screenshot_name(number);
    const Outcome<bool> linked = (*file)->link_to(name);
    if (!linked) return linked.failure();
    // False means that the name is taken, so the next number is tried; a real failure has returned
    // above.
    if (*linked) return name;
  }
  return failure_of(EEXIST);
}

}  // namespace

std::string save_screenshot(const VideoAdapter& video,
                            const std::vector<PictureText>& texts) {
  // The encoded bytes lie in the encoder's buffer, so it must outlive save_in.
  PngEncoder encoder;
  const PngFileBytes bytes = encode_screen_png(video, texts, encoder);
  if (!bytes) return "Screenshot not saved: " + bytes.reason();
  const OwnedFd here(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!here.valid()) return "Screenshot not saved: " + failure_of(errno).reason;
  const Outcome<std::string> saved = save_in(here.get(), *bytes);
  if (!saved) return "Screenshot not saved: " + saved.reason();
  return "Screenshot saved as " + *saved;
}

}  // namespace ccd
