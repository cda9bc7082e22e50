// The loaded picture exported to a PNG file of its own. Its place is found
// when the run starts (write_target.h says how), so that a place that
// cannot be written is known before anything happens; the file is written
// once the picture is loaded, whole or not at all. "-" is standard output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine/loaded_picture.h"
#include "picture_files/png_encode.h"
#include "picture_files/write_target.h"
#include "support/outcome.h"

namespace ccd {

// The PNG file of an export, in memory: 8-bit grey with the texts; or why
// the picture cannot be one. The file lies in the encoder's buffer, valid
// until its next encode; an encoder that serves many exports allocates its
// buffers once.
PngFileBytes encode_export_png(const GreyPicture& picture,
                               const std::vector<PictureText>& texts,
                               PngEncoder& encoder);
// The same from a picture that may be used up: the rows are filtered in
// its own memory (picture_files/png_encode.h), which holds them afterwards.
PngFileBytes encode_export_png_in_place(GreyPicture& picture,
                                        const std::vector<PictureText>& texts,
                                        PngEncoder& encoder);

class PictureExport {
 public:
  // The place named name; replace: whether an existing file may be
  // replaced. "-" stands for out_fd, written into where it stands.
  static Outcome<PictureExport> claim(std::string name, bool replace,
                                      int out_fd);

  // Writes the picture as 8-bit grey with its texts, using it up.
  Done write(GreyPicture picture, const std::vector<PictureText>& texts);

  const std::string& name() const { return name_; }
  // Whether the picture goes into the file that fd writes to.
  bool writes_into(int fd) const { return target_.writes_into(fd); }

 private:
  PictureExport(std::string name, WriteTarget target)
      : name_(std::move(name)), target_(std::move(target)) {}

  std::string name_;
  WriteTarget target_;
};

}  // namespace ccd
