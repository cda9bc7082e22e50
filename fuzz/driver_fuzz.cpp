// Reads arbitrary bytes as the SVGA256.BGI driver file and opens the
// graphics screen through the BGI-like interface in the mode that the first
// input byte chooses; an opened screen is drawn on (text, a box, pixels)
// and closed again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/bgi/bgi_interface.h"
#include "testkit/test_pc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<ccd::BgiMode> modes;
  const bool valid = ccd::parse_bgi_driver(text, modes);
  if (valid == modes.empty()) __builtin_trap();  // modes only when valid

  ccd::test::TestPc machine;
  machine.files.text.clear();
  machine.files.text[(data[0] & 0x80) ? "SVGA256/SVGA256.BGI" : "SVGA256.BGI"] =
      text;
  ccd::BgiInterface bgi(machine.video, machine.files, machine.console);
  int16_t driver = ccd::kSvga256Driver;
  int16_t mode = static_cast<int16_t>(data[0] & 0x7F) - 8;
  bgi.initgraph(&driver, &mode, "SVGA256");
  const int16_t result = bgi.graphresult();
  // The screen opens on success only, and then in a graphics mode.
  const bool opened = machine.video.mode_set();
  if ((result == ccd::grOk) != opened) __builtin_trap();
  if (opened && !machine.video.mode().graphics) __builtin_trap();
  (void)bgi.grapherrormsg(result);
  if (!opened) return 0;
  bgi.setcolor(68);
  bgi.outtextxy(70, 12, text.substr(0, 40));
  bgi.bar(50, 5, bgi.textwidth(text.substr(0, 40)) + 70, 25);
  for (int x = -2; x < 802; x += 7) bgi.putpixel(x, 300, 63);
  bgi.cleardevice();
  bgi.closegraph();
  if (machine.video.mode().number != 0x03) __builtin_trap();
  return 0;
}
