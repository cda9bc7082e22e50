#!/usr/bin/env python3
"""Writes host/displays/window/window_icon.cpp, the window's icon as RGBA
bytes, from desktop/icons/ccdpic-48.png, so that the window module needs
no image library. Run it after the icon changes: tools/gen_window_icon.py
(needs ImageMagick's convert).
"""
import pathlib
import subprocess

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = ROOT / "desktop" / "icons" / "ccdpic-48.png"
SIDE = 48
OUTPUT = ROOT / "host" / "displays" / "window" / "window_icon.cpp"


def rgba_bytes():
    """The icon's pixels as 8-bit RGBA, row after row, read by ImageMagick."""
    return subprocess.run(["convert", str(SOURCE), "-depth", "8", "rgba:-"],
                          check=True, capture_output=True).stdout


def main():
    data = rgba_bytes()
    assert len(data) == SIDE * SIDE * 4, "the icon must be 48 x 48"
    lines = [", ".join(f"0x{b:02x}" for b in data[i:i + 12])
             for i in range(0, len(data), 12)]
    body = ",\n    ".join(lines)
    OUTPUT.write_text(f"""// Written by tools/gen_window_icon.py from desktop/icons/ccdpic-48.png.
#include "host/displays/window/window_icon.h"

namespace ccd {{

// clang-format off
const uint8_t kWindowIconRgba[kWindowIconSide * kWindowIconSide * 4] = {{
    {body}}};
// clang-format on

}}  // namespace ccd
""")


if __name__ == "__main__":
    main()
