// The loaded picture exported to a PNG file of its own. The file is
// written under a temporary name in the target's directory and then put in
// place, so that no half-written picture is ever seen under the final
// name; an existing file is replaced only when that was asked for. An
// existing device or pipe is written into, never replaced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/picture_files/png_encode.h"
#include "pc/machine/loaded_picture.h"

namespace ccd {

// The PNG file of an export, in memory: 8-bit grey with the texts. The
// file lies in the encoder's buffer, valid until its next encode; an
// encoder that serves many exports allocates its buffers once.
std::span<const uint8_t> encode_export_png(
    const GreyPicture& picture, const std::vector<PictureText>& texts,
    PngEncoder& encoder);
std::vector<uint8_t> encode_export_png(const GreyPicture& picture,
                                       const std::vector<PictureText>& texts);

class PictureExport {
 public:
  // Claims the temporary file next to path at once, so that a place that
  // cannot be written is known before the run. Null, with the reason in
  // error, when path exists and replace is false, or when the temporary
  // file cannot be made.
  static std::unique_ptr<PictureExport> claim(std::filesystem::path path,
                                              bool replace, std::string& error);
  ~PictureExport();  // removes the temporary file unless it was put in place
  PictureExport(const PictureExport&) = delete;
  PictureExport& operator=(const PictureExport&) = delete;

  // Writes the picture as 8-bit grey with its texts and puts it in place.
  // False, with the reason in error, when it cannot; nothing is left
  // behind then and an existing file is as it was.
  bool write(const GreyPicture& picture, const std::vector<PictureText>& texts,
             std::string& error);

  const std::filesystem::path& path() const { return path_; }

 private:
  PictureExport(std::filesystem::path path, std::filesystem::path partial,
                int fd, bool replace);
  bool put_in_place(std::string& error);

  std::filesystem::path path_;
  std::filesystem::path partial_;  // empty: path itself is being written
  int fd_;                         // the open temporary file; -1 once closed
  bool replace_;
  bool done_ = false;
};

}  // namespace ccd
