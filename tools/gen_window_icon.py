#!/usr/bin/env python3
"""Writes host/displays/window/window_icon.cpp, the window's icon as RGBA
bytes, from desktop/icons/ccdpic-48.png (8-bit RGBA, not interlaced), so
that the window module needs no image library. Run it after the icon
changes: tools/gen_window_icon.py
"""
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = ROOT / "desktop" / "icons" / "ccdpic-48.png"
OUTPUT = ROOT / "host" / "displays" / "window" / "window_icon.cpp"


def rgba_rows(png: bytes):
    """The rows of an 8-bit RGBA PNG, filters undone."""
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour, body[12]) == (8, 6, 0), "8-bit RGBA only"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prior = zlib.decompress(idat), width * 4, [], None
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        up = prior or bytearray(stride)
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            corner = up[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up[i]) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up[i]) // 2) & 255
            elif kind == 4:
                p = left + up[i] - corner
                pa, pb, pc = abs(p - left), abs(p - up[i]), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else \
                    up[i] if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        prior = line
    return width, height, rows


def main():
    width, height, rows = rgba_rows(SOURCE.read_bytes())
    data = b"".join(rows)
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
    assert width == height == 48


if __name__ == "__main__":
    main()
