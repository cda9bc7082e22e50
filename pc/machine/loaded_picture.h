// What a run hands to its host once the picture file has been read: the
// texts that describe the picture, what the program calls it and, when the
// host asks for them, its pixels at full resolution with the file's own
// byte values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ccd {

// One descriptive text under a PNG keyword ("Title", "Software", ...).
struct PictureText {
  std::string keyword;
  std::string text;
};

// The picture as the program names it to the user, for a host that names
// its window after it: the program, the file's whole name in the program's
// own form of it (upper-cased, not cut to the room the program keeps), and
// the exposure time in the program's date and time of day ("5/Mar/92
// 13:07:45 UTC"), empty when the file carries none or an implausible one.
struct PictureName {
  std::string program;
  std::string file;
  std::string time;
};

// An 8-bit grey picture, row after row, width bytes a row.
struct GreyPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;
};

class LoadedPictureSink {
 public:
  virtual ~LoadedPictureSink() = default;
  // Whether the picture's own bytes are wanted: keeping them takes memory
  // and time while loading, so the run keeps them only on request.
  virtual bool wants_pixels() const = 0;
  // Called once, right after loading and the statistics; the host may use
  // up the picture it is handed. picture is empty unless wants_pixels() was
  // true.
  virtual void picture_loaded(GreyPicture picture,
                              const std::vector<PictureText>& texts) = 0;
  // Called once, with picture_loaded: what the program calls the picture.
  virtual void picture_named(const PictureName& name) { (void)name; }
};

}  // namespace ccd
