/*
 * Turns sheet entries into an HTML page and into grey montage pictures, all built in memory and
 * returned to the caller. The HTML path makes one figure per entry, escaping text as markup where
 * it is shown and as percent codes in links. The montage path works out each cell from its index,
 * copies the thumbnail in and draws the label below it. Neither path sorts, so sort_by_time has to
 * run first, and one order must serve all montage pages.
 */
#include "archive/contact_sheet.h"

#include <algorithm>
#include <cstdio>

#include "archive/thumbnail.h"
#include "pc/bgi/bgi_font.h"
#include "pc/machine/loaded_picture.h"
#include "support/escaped_message.h"

namespace ccd::archive {
namespace {

constexpr uint32_t kShrink = 4;
constexpr uint32_t kGap = 8;
constexpr uint32_t kLineHeight = 9;  // 8 x 8 glyphs, one blank row between
constexpr uint32_t kLabelLines = 3;  // two of the name, one of the time
// The 2 is the gap between the thumbnail and its first line: 2 + 3 * 9 = 29 rows. montage_page
// steps through the label by the same numbers, so the two must change together.
constexpr uint32_t kLabel = 2 + kLabelLines * kLineHeight;
constexpr uint8_t kBackground = 255;  // white paper
constexpr uint8_t kInk = 0;

// Works a character at a time, so the & of an entity just written is not escaped again. Both quote
// marks are covered because results also go inside attribute values such as alt.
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
      case '\'':
        out += "&#39;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

// A picture's name as the messages show it (a control byte or one that is
// not UTF-8 as \xHH), so that the page is UTF-8 as it says and carries no
// control byte to a terminal that shows it.
std::string shown_name(const std::string& name) {
  return html_escaped(escape_control_bytes(name));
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
      // Room for a percent sign, two hex digits and the closing null. The unsigned loop variable
      // keeps a byte such as 0xC3 at two digits, %C3, and within what isalnum accepts.
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", ch);
      out += code;
    }
  }
  return out;
}

// Words that stand out on their own, not by colour alone.
std::string badges(const SheetEntry& e) {
  std::string out;
  if (!e.good_length)
    out += "<span class=\"badge\">length: may be corrupted</span>\n";
  if (!e.time_badge.empty())
    out += "<span class=\"badge\">" + html_escaped(e.time_badge) + "</span>\n";
  return out.empty() ? out : out + "<br>\n";
}

// stem is already percent-encoded, which leaves no quote, & or angle bracket in it, so it goes
// into the attribute as it is.
std::string export_links(const SheetEntry& e, const std::string& stem) {
  std::string links;
  if (e.png) links += "<a href=\"" + stem + ".png\">PNG</a>";
  if (e.png && e.fits) links += " ";
  if (e.fits) links += "<a href=\"" + stem + ".fits\">FITS</a>";
  return links;
}

std::string figure(const SheetEntry& e) {
  const std::string stem = url_escaped(e.name);
  const std::string image =
      "<img src=\"" + url_escaped(thumbnail_name(e.name)) + "\" width=\"" +
      std::to_string(e.thumbnail.width) + "\" height=\"" +
      std::to_string(e.thumbnail.height) + "\" alt=\"" + shown_name(e.name) +
      "\">";
  const std::string target =
      e.png ? stem + ".png" : (e.fits ? stem + ".fits" : "");
  return "<figure>\n" +
         (target.empty() ? image
                         : "<a href=\"" + target + "\">" + image + "</a>") +
         "\n<figcaption><b class=\"name\">" + shown_name(e.name) +
         "</b><br>\n<time" +
         (e.has_time ? " datetime=\"" + e.sort_time + "\"" : std::string()) +
         ">" + html_escaped(e.time) + "</time><br>\n" +
         html_escaped(e.verdict) + "<br>\n" + badges(e) +
         export_links(e, stem) + "</figcaption>\n</figure>\n";
}

std::string montage_links(const std::vector<std::string>& pages) {
  if (pages.empty()) return "";
  std::string nav = "<nav><p>Montage for printing:";
  for (size_t i = 0; i < pages.size(); ++i)
    nav += " <a href=\"" + url_escaped(pages[i]) + "\">page " +
           std::to_string(i + 1) + "</a>";
  return nav + "</p></nav>\n";
}

// One character a code point: printable ASCII as it is, anything else
// (control bytes, letters of other scripts) as '?'.
std::string label_characters(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    // A byte of the form 10xxxxxx continues a letter whose first byte has already given its '?',
    // so the two bytes C3 A9 become a single '?'.
    if ((byte & 0xC0) == 0x80) continue;  // inside a UTF-8 sequence
    out += byte >= 0x20 && byte < 0x7F ? ch : '?';
  }
  return out;
}

// At most width pixels of text, whatever the line holds.
void draw_line(GreyPicture& picture, uint32_t x, uint32_t y,
               const std::string& text, uint32_t width) {
  // Stops before a glyph that would not fit whole: 20 pixels take two glyphs. The height is not
  // checked, so the 8 rows from y must lie inside the picture.
  for (size_t i = 0; i < text.size() && (i + 1) * 8 <= width; ++i) {
    const BgiGlyph& glyph = bgi_glyph(static_cast<uint8_t>(text[i]));
    for (uint32_t row = 0; row < 8; ++row)
      for (uint32_t col = 0; col < 8; ++col)
        if (glyph[row] & (0x80 >> col))
          picture.pixels[(y + row) * picture.width + x + i * 8 + col] = kInk;
  }
}

// Clips the thumbnail to the cell, whose height includes the label, so a larger one cannot spill
// into neighbouring cells; a smaller one sits at the top left with background around it.
void place(GreyPicture& page, const GreyPicture& thumb, const MontageCell& c) {
  const uint32_t width = std::min(thumb.width, c.width);
  const uint32_t height = std::min(thumb.height, c.height);
  for (uint32_t row = 0; row < height; ++row)
    std::copy_n(thumb.pixels.begin() + row * thumb.width, width,
                page.pixels.begin() + (c.y + row) * page.width + c.x);
}

}  // namespace

std::string thumbnail_name(const std::string& relative) {
  return "thumbs/" + relative + ".png";
}

GreyPicture thumbnail_of(const GreyPicture& picture) {
  return box_downscale(picture, picture.width / kShrink,
                       picture.height / kShrink);
}

void sort_by_time(std::vector<SheetEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const SheetEntry& a, const SheetEntry& b) {
                     if (a.has_time != b.has_time) return a.has_time;
                     // RFC 3339 texts compare in time order as plain strings as long as they share
                     // one offset and precision. Equal times, and entries without a time, fall
                     // through to the name.
                     if (a.has_time && a.sort_time != b.sort_time)
                       return a.sort_time < b.sort_time;
                     return a.name < b.name;
                   });
}

std::string montage_page_name(size_t page) {
  char name[32];
  std::snprintf(name, sizeof name, "montage-%03zu.png", page + 1);
  return name;
}

std::string sheet_html(const std::vector<SheetEntry>& entries,
                       const std::vector<std::string>& montage_pages) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\">\n"
      "<title>UoSat Oscar 22 CCD pictures</title>\n<style>\n"
      "body { font-family: sans-serif; margin: 1em; }\n"
      "main { display: grid; gap: 1em;\n"
      "  grid-template-columns: repeat(auto-fill, minmax(min(152px, 100%), "
      "1fr)); }\n"
      "figure { margin: 0; min-width: 0; }\n"
      "img { display: block; max-width: 100%; height: auto;\n"
      "  image-rendering: pixelated; }\n"
      "figcaption, nav { font-size: 0.875rem; overflow-wrap: anywhere; }\n"
      ".badge { display: inline-block; margin: 0.2em 0; padding: 0 0.3em;\n"
      "  border: 1px solid; font-weight: bold; }\n"
      "</style>\n</head>\n<body>\n<h1>UoSat Oscar 22 CCD pictures</h1>\n<p>" +
      std::to_string(entries.size()) +
      " pictures by exposure time (UTC), earliest first.</p>\n" +
      montage_links(montage_pages) + "<main>\n";
  for (const SheetEntry& e : entries) page += figure(e);
  return page + "</main>\n</body>\n</html>\n";
}

MontageCell montage_cell(uint32_t index, uint32_t thumb_width,
                         uint32_t thumb_height) {
  const uint32_t column = index % kMontageColumns;
  const uint32_t row = index / kMontageColumns;
  // For thumbnails of 100 by 80, index 9 is column 1, row 1: x = 8 + 108 = 116 and y = 8 + 117 =
  // 125, in a box 100 by 109.
  return {.x = kGap + column * (thumb_width + kGap),
          .y = kGap + row * (thumb_height + kLabel + kGap),
          .width = thumb_width,
          .height = thumb_height + kLabel};
}

// The name is first reduced to one character per code point, so lengths and cuts count glyphs.
// With chars 10, a name of 25 becomes its first 9 and the mark, then the mark and its last 9. The
// mark is added after that reduction, which would have turned it into '?'.
std::vector<std::string> montage_label(const std::string& name,
                                       const std::string& short_time,
                                       size_t chars) {
  const std::string text = label_characters(name);
  std::vector<std::string> lines;
  // A cell too narrow for one character and the cut mark gets no label at all, not even the time.
  if (chars < 2) return lines;
  if (text.size() <= chars) {
    lines = {text};
  } else if (text.size() <= 2 * chars) {
    lines = {text.substr(0, chars), text.substr(chars)};
  } else {
    // Both ends say most: the folder it is in and the file's own name.
    lines = {text.substr(0, chars - 1) + kCutMark,
             kCutMark + text.substr(text.size() - (chars - 1))};
  }
  lines.push_back(label_characters(short_time).substr(0, chars));
  return lines;
}

size_t montage_page_count(size_t pictures) {
  // Rounds up: 48 pictures take (48 + 47) / 48 = 1 page, 49 take 2, and none take 0.
  return (pictures + kMontagePerPage - 1) / kMontagePerPage;
}

GreyPicture montage_page(const std::vector<SheetEntry>& entries, size_t page) {
  GreyPicture montage;
  const size_t first = page * kMontagePerPage;
  if (first >= entries.size()) return montage;
  // The page's first thumbnail sets the cell size for the whole page; place clips those that are
  // larger.
  const uint32_t tw = entries[first].thumbnail.width;
  const uint32_t th = entries[first].thumbnail.height;
  const MontageCell last = montage_cell(kMontagePerPage - 1, tw, th);
  montage.width = last.x + last.width + kGap;
  montage.height = last.y + last.height + kGap;
  montage.pixels.assign(size_t{montage.width} * montage.height, kBackground);
  const size_t end = std::min(entries.size(), first + kMontagePerPage);
  for (size_t i = first; i < end; ++i) {
    const MontageCell cell =
        montage_cell(static_cast<uint32_t>(i - first), tw, th);
    // The thumbnail goes in before the label, so the ink stays on top where a taller one reaches
    // into the label rows.
    place(montage, entries[i].thumbnail, cell);
    uint32_t y = cell.y + th + 2;
    for (const std::string& line :
         montage_label(entries[i].name, entries[i].short_time, tw / 8)) {
      draw_line(montage, cell.x, y, line, cell.width);
      y += kLineHeight;
    }
  }
  return montage;
}

}  // namespace ccd::archive
