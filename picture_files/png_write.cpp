/*
 * Hands the adapter's pixels and colours, with the texts as chunks, to the palette encoder.
 */
#include "picture_files/png_encode.h"
#include "picture_files/png_file.h"
#include "picture_files/png_text.h"

namespace ccd {

PngFileBytes encode_screen_png(const VideoAdapter& video,
                               const std::vector<PictureText>& texts,
                               PngEncoder& encoder) {
  // The encoder gets only a view of these colours, so they must live until palette_png returns.
  const Rgb8Palette colours = rgb8_palette(video.palette());
  return encoder.palette_png({.width = video.width(),
                              .height = video.height(),
                              .indexes = video.pixels(),
                              .palette = colours},
                             text_chunks(texts));
}

}  // namespace ccd
