// What a run tells its host of the picture file: how it told the file's
// kind and which screen layout it draws, each as it decides it; and once
// the file has been read, the texts that describe the picture, what the
// program calls it and, when the host asks for them, its pixels at full
// resolution with the file's own byte values. A host writes its notes from
// what it is told here rather than judging the program's words itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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

// A file's own name in a path: the part after its last '/'.
inline std::string_view own_name(std::string_view path) {
  return path.substr(path.rfind('/') + 1);
}

// How the run told the kind of its picture file ("im", "act" or "plain").
struct KindJudgement {
  std::string name;  // the picture file name as typed
  std::string kind;  // the kind the file is read as
  // The kind came from the name as typed, not from a kind the host gave.
  bool by_name = false;
  // The name is longer than the characters the name test reads.
  bool name_cut = false;
  // The kind the file's own name would give, judged as a whole.
  std::string own_name_kind;
};

// The screen layout the run draws in.
struct ScreenLayout {
  bool wide = false;  // 800 x 600, asked for by the word "800"
  // The video mode is the one special.cfg names, which the user has to
  // choose to fit the layout.
  bool mode_from_config = false;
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
  // Called once, when the name test has fixed the file's kind.
  virtual void kind_judged(const KindJudgement& judgement) { (void)judgement; }
  // Called once, when the text phase has set the page geometry.
  virtual void layout_chosen(const ScreenLayout& layout) { (void)layout; }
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
