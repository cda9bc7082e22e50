// Descriptive texts as PNG chunks: a text of plain ASCII, or of bytes that
// are no UTF-8, goes into a tEXt chunk (read as Latin-1); a text in UTF-8
// beyond ASCII into an iTXt chunk, so that a file name such as "Über"
// reads back as typed. Control bytes other than the line feed are written
// escaped (ESC as \x1B) in both.
#pragma once

#include <string_view>
#include <vector>

#include "pc/machine/loaded_picture.h"
#include "picture_files/png_encode.h"

namespace ccd {

std::vector<PngChunk> text_chunks(const std::vector<PictureText>& texts);

// An iTXt chunk of text under keyword, both written as they stand: not
// compressed, no language, no translated keyword.
PngChunk international_text_chunk(std::string_view keyword,
                                  std::string_view text);

// The texts a picture of the screen carries: of those that describe the
// loaded picture, Software, Title and Creation Time.
std::vector<PictureText> screen_texts(const std::vector<PictureText>& texts);

}  // namespace ccd
