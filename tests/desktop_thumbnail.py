#!/usr/bin/python3
"""Asks GNOME's thumbnail factory for a thumbnail of a picture file, the way
a file manager does, and checks it against the exported picture: its longer
side is at most 128 and its pixels equal a box-filtered downscale of the
export.

Usage: desktop_thumbnail.py PICTURE EXPORT_PNG THUMB_PNG (run with the
system's python3, which has GObject introspection).
"""
import sys

import gi

gi.require_version("GnomeDesktop", "3.0")
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GnomeDesktop  # noqa: E402


def grey_rows(pixbuf):
    """The first channel of every pixel, row after row."""
    data = pixbuf.get_pixels()
    stride, step = pixbuf.get_rowstride(), pixbuf.get_n_channels()
    return [[data[y * stride + x * step] for x in range(pixbuf.get_width())]
            for y in range(pixbuf.get_height())]


def box_downscale(rows, width, height):
    """Each target pixel the rounded mean of the source pixels whose centres
    fall in it: the thumbnailer's own rule."""
    src_h, src_w = len(rows), len(rows[0])
    out = []
    for ty in range(height):
        y0, y1 = ty * src_h // height, (ty + 1) * src_h // height
        line = []
        for tx in range(width):
            x0, x1 = tx * src_w // width, (tx + 1) * src_w // width
            total = sum(sum(rows[y][x0:x1]) for y in range(y0, y1))
            count = (y1 - y0) * (x1 - x0)
            line.append((total + count // 2) // count)
        out.append(line)
    return out


def main():
    picture, export, out = sys.argv[1:4]
    uri = Gio.File.new_for_path(picture).get_uri()
    mime = Gio.File.new_for_path(picture).query_info(
        "standard::content-type", 0, None).get_content_type()
    factory = GnomeDesktop.DesktopThumbnailFactory.new(
        GnomeDesktop.DesktopThumbnailSize.NORMAL)
    if not factory.can_thumbnail(uri, mime, 0):
        print(f"the factory has no thumbnailer for {mime}")
        return 1
    thumb = factory.generate_thumbnail(uri, mime, None)
    if thumb is None:
        print("the factory made no thumbnail")
        return 1
    thumb.savev(out, "png", [], [])
    return check(thumb, export)


def check(thumb, export):
    """0 when the thumbnail fits 128 pixels and is the downscaled export."""
    width, height = thumb.get_width(), thumb.get_height()
    if max(width, height) > 128:
        print(f"thumbnail {width} x {height} is larger than 128")
        return 1
    wanted = box_downscale(grey_rows(GdkPixbuf.Pixbuf.new_from_file(export)),
                           width, height)
    got = grey_rows(thumb)
    if got != wanted:
        wrong = sum(a != b for r, s in zip(got, wanted) for a, b in zip(r, s))
        print(f"{wrong} of {width * height} thumbnail pixels differ from the"
              " downscaled export")
        return 1
    print(f"thumbnail {width} x {height} equals the downscaled export")
    return 0


if __name__ == "__main__":
    sys.exit(main())
