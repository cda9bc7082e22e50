#include "host/picture_files/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "host/picture_files/png_file.h"

namespace ccd {

namespace {

// Takes the first free name of the series at once (O_EXCL), so that no
// file is ever overwritten, not even one another run saves meanwhile.
std::optional<std::string> claim_screenshot_name() {
  for (int number = 0; number < 100000; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "ccdpic-shot-%03d.png", number);
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) break;
  }
  return std::nullopt;
}

}  // namespace

std::string save_screenshot(const VideoAdapter& video,
                            const std::vector<PictureText>& texts) {
  const std::optional<std::string> name = claim_screenshot_name();
  if (!name)
    return std::string("Screenshot not saved: ") + std::strerror(errno);
  if (write_screen_png(*name, video, texts))
    return "Screenshot saved as " + *name;
  std::remove(name->c_str());
  return "Screenshot not saved: cannot write " + *name;
}

}  // namespace ccd
