#include "archive/contact_sheet.h"

#include <algorithm>
#include <cstdio>

#include "archive/thumbnail.h"
#include "pc/bgi/bgi_font.h"
#include "pc/machine/loaded_picture.h"

namespace ccd::archive {
namespace {

constexpr uint32_t kShrink = 4;
constexpr uint32_t kColumns = 8;
constexpr uint32_t kGap = 8;
constexpr uint32_t kLabel = 12;       // room under a thumbnail for its name
constexpr uint8_t kBackground = 255;  // white paper
constexpr uint8_t kInk = 0;

std::string html_escaped(const std::string& text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

// A relative link to a file name: every byte but unreserved ones encoded.
std::string url_escaped(const std::string& text) {
  std::string out;
  for (unsigned char ch : text) {
    // '/' stays: a relative name's folders are folders of the link too.
    if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~' ||
        ch == '/') {
      out += static_cast<char>(ch);
    } else {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", ch);
      out += code;
    }
  }
  return out;
}

std::string figure(const SheetEntry& e) {
  const std::string stem = url_escaped(e.file_stem);
  return "<figure>\n<a href=\"" + stem + ".png\"><img src=\"thumbs/" + stem +
         ".png\" width=\"" + std::to_string(e.thumbnail.width) +
         "\" height=\"" + std::to_string(e.thumbnail.height) + "\" alt=\"" +
         html_escaped(e.name) + "\"></a>\n<figcaption><b class=\"name\">" +
         html_escaped(e.name) + "</b><br>\n<time" +
         (e.has_time ? " datetime=\"" + e.sort_time + "\"" : std::string()) +
         ">" + html_escaped(e.time) + "</time><br>\n" +
         html_escaped(e.verdict) + "<br>\n<a href=\"" + stem +
         ".png\">PNG</a> <a href=\"" + stem +
         ".fits\">FITS</a></figcaption>\n</figure>\n";
}

void draw_label(GreyPicture& picture, uint32_t x, uint32_t y,
                const std::string& text, uint32_t width) {
  for (size_t i = 0; i < text.size() && (i + 1) * 8 <= width; ++i) {
    const BgiGlyph& glyph = bgi_glyph(static_cast<uint8_t>(text[i]));
    for (uint32_t row = 0; row < 8; ++row)
      for (uint32_t col = 0; col < 8; ++col)
        if (glyph[row] & (0x80 >> col))
          picture.pixels[(y + row) * picture.width + x + i * 8 + col] = kInk;
  }
}

void place(GreyPicture& montage, const GreyPicture& thumb, uint32_t x,
           uint32_t y) {
  for (uint32_t row = 0; row < thumb.height; ++row)
    std::copy_n(thumb.pixels.begin() + row * thumb.width, thumb.width,
                montage.pixels.begin() + (y + row) * montage.width + x);
}

}  // namespace

GreyPicture thumbnail_of(const GreyPicture& picture) {
  return box_downscale(picture, picture.width / kShrink,
                       picture.height / kShrink);
}

void sort_by_time(std::vector<SheetEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const SheetEntry& a, const SheetEntry& b) {
                     if (a.has_time != b.has_time) return a.has_time;
                     if (a.has_time && a.sort_time != b.sort_time)
                       return a.sort_time < b.sort_time;
                     return a.name < b.name;
                   });
}

std::string sheet_html(const std::vector<SheetEntry>& entries) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>UoSat Oscar 22 CCD pictures</title>\n<style>\n"
      "body { font-family: sans-serif; margin: 1em; }\n"
      "main { display: flex; flex-wrap: wrap; gap: 1em; }\n"
      "figure { margin: 0; width: 160px; font-size: 80%; }\n"
      "img { display: block; image-rendering: pixelated; }\n"
      "</style>\n</head>\n<body>\n<h1>UoSat Oscar 22 CCD pictures</h1>\n<p>" +
      std::to_string(entries.size()) +
      " pictures by exposure time (UTC), earliest first.</p>\n<main>\n";
  for (const SheetEntry& e : entries) page += figure(e);
  return page + "</main>\n</body>\n</html>\n";
}

GreyPicture sheet_montage(const std::vector<SheetEntry>& entries) {
  GreyPicture montage;
  if (entries.empty()) return montage;
  const uint32_t cell_w = entries[0].thumbnail.width + kGap;
  const uint32_t cell_h = entries[0].thumbnail.height + kLabel + kGap;
  const uint32_t count = static_cast<uint32_t>(entries.size());
  const uint32_t columns = std::min(count, kColumns);
  const uint32_t rows = (count + columns - 1) / columns;
  montage.width = columns * cell_w + kGap;
  montage.height = rows * cell_h + kGap;
  montage.pixels.assign(size_t{montage.width} * montage.height, kBackground);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t x = kGap + i % columns * cell_w;
    const uint32_t y = kGap + i / columns * cell_h;
    place(montage, entries[i].thumbnail, x, y);
    draw_label(montage, x, y + entries[i].thumbnail.height + 2,
               entries[i].file_stem, cell_w - kGap);
  }
  return montage;
}

}  // namespace ccd::archive
