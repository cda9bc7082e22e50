// An emulated PC assembled in the benchmark process: the text console and
// video adapter in memory, a keyboard that only ends the run, and the
// host's real files, so that a picture is read through the C library as in
// a run of the program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "display/vga_output.h"
#include "core/state.h"
#include "core/system.h"
#include "platform/platform.h"
#include "tools/sample_maker.h"

namespace ccd::bench {

// Every read gives Alt+X, the key that ends a run.
class EndingKeyboard final : public Keyboard {
 public:
  uint8_t read_key() override;

 private:
  bool second_half_ = false;
};

struct BenchPc {
  TextConsole console;
  VideoAdapter video;
  EndingKeyboard keys;
  HostFileSystem files;
  Platform pc{console, video, keys, files};
  BenchPc();
};

// A 352,192-byte sample picture written to a fresh temporary directory,
// which goes again with this object.
class TempPicture {
 public:
  explicit TempPicture(samples::Kind kind);
  ~TempPicture();
  TempPicture(const TempPicture&) = delete;
  TempPicture& operator=(const TempPicture&) = delete;

  // The bare name fixes the file kind; the path is what gets opened.
  const std::string& name() const { return name_; }
  std::string path() const { return (dir_ / name_).string(); }
  uint32_t length() const { return length_; }

 private:
  std::filesystem::path dir_;
  std::string name_;
  uint32_t length_ = 0;
};

// The load phase of a run, from opening the file to the exposure
// statistics: name test, image buffer, length verdict, row counter line and
// the read loop. The state must be fresh.
void load_phase(State& st, const Platform& pc, const TempPicture& file);

// A whole program on a bench PC with a picture loaded and the graphics
// screen open, as after the start of a run on the 640 x 480 layout (or on
// 800 x 600 when wide).
struct BenchProgram {
  BenchPc machine;
  State st;
  VgaOutput out{st, machine.pc};
  System sys{machine.pc, out, version_5()};

  BenchProgram(samples::Kind kind, bool wide);
};

// Passes everything on to another output and counts the picture pixels
// handed to the pixel writers.
class CountingOutput final : public ScreenOutput {
 public:
  explicit CountingOutput(ScreenOutput& inner) : inner_(inner) {}
  int64_t pixels = 0;

  void open() override { inner_.open(); }
  void close() override { inner_.close(); }
  void clear() override { inner_.clear(); }
  void pixel(uint8_t ch) override {
    ++pixels;
    inner_.pixel(ch);
  }
  void pixell(uint8_t ch) override {
    ++pixels;
    inner_.pixell(ch);
  }
  void text(uint16_t colour, uint16_t x, uint16_t y,
            std::string_view message) override {
    inner_.text(colour, x, y, message);
  }
  void title_box(unsigned n) override { inner_.title_box(n); }
  void notice_box() override { inner_.notice_box(); }
  bool notice_first() const override { return inner_.notice_first(); }

 private:
  ScreenOutput& inner_;
};

// The pixels one drawing hands to the pixel writers, counted on a dry run.
using Drawing = void (*)(State&, System&);
int64_t count_pixels(BenchProgram& prog, Drawing drawing);

}  // namespace ccd::bench
