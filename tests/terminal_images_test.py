#!/usr/bin/env python3
"""Both programs on a pseudo-terminal with --display=terminal
--terminal=sixel: every frame they send is decoded by an independent
decoder (sixel2png) and compared with the headless snapshot of the same
keys; F12 saves the same screenshot; minus ends the run and the terminal's
modes are as they were before it. Keys typed ahead are kept in order, and
a terminal twice as large gets the screen scaled by 2. A table of terminal
geometries (cell sizes, with and without a pixel size, tiny and huge) gets
the snapshot scaled by the whole factor that fits, pixel for pixel, as
sixels, kitty images and iTerm images.

Sixel colour registers hold whole percents, so a sixel frame must hold
exactly the snapshot's colours as whole percents give them back; kitty and
iTerm images carry the screen's own colours exactly.

Usage: terminal_images_test.py BUILD_DIR. Exit 77 (skipped) when sixel2png
or ImageMagick's convert is missing."""

import base64
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_pty import (PtyRun, fail, failures, samples_dir,  # noqa: E402
                          skip_reason)

KEYS = ["F6", "Right", "F2", "Down"]
# Of a run with the keys above: a key whose screen equals the one before
# brings no frame; given more time than that takes, none must come.
QUIET_SECONDS = 0.7


def rgb_of(path):
    """The picture as (width, height, RGB bytes)."""
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"],
                          capture_output=True, check=True).stdout
    magic, size, _, pixels = data.split(b"\n", 3)
    width, height = map(int, size.split())
    return width, height, pixels


# A colour of 0 to 255 as a sixel register of whole percents gives it back.
PERCENT_ROUND_TRIP = bytes(((v * 100 + 127) // 255 * 255 + 50) // 100
                           for v in range(256))


def compare_pixels(shown, wanted, what):
    """shown, wanted: (width, height, RGB bytes); True when equal."""
    if shown[:2] != wanted[:2]:
        fail(f"{what}: the terminal showed {shown[0]}x{shown[1]}, wanted "
             f"{wanted[0]}x{wanted[1]}")
        return False
    if shown[2] != wanted[2]:
        wrong = sum(1 for i in range(0, len(shown[2]), 3)
                    if shown[2][i:i + 3] != wanted[2][i:i + 3])
        fail(f"{what}: {wrong} of {shown[0] * shown[1]} pixels differ")
        return False
    return True


def compare(decoded, wanted, what):
    """A decoded sixel frame against a picture, (width, height, RGB bytes)
    or a file, in whole percents."""
    width, height, pixels = rgb_of(wanted) if isinstance(wanted, str) \
        else wanted
    if compare_pixels(rgb_of(decoded),
                      (width, height, pixels.translate(PERCENT_ROUND_TRIP)),
                      what):
        print(f"{what}: {width}x{height}, every pixel exact")


def same_picture(a, b):
    return rgb_of(a) == rgb_of(b)


def headless_snapshots(program, work, words, keys=KEYS):
    shots = os.path.join(work, "headless")
    shutil.rmtree(shots, ignore_errors=True)
    subprocess.run([program, "--display=headless", "--keys=" + ",".join(keys),
                    "--snapshot=" + shots, "--", *words],
                   cwd=work, capture_output=True, timeout=120)
    return sorted(os.path.join(shots, name) for name in os.listdir(shots))


def decode(frame, path):
    sixel = path + ".six"
    with open(sixel, "wb") as out:
        out.write(frame)
    subprocess.run(["sixel2png", "-i", sixel, "-o", path], check=True,
                   capture_output=True)
    return path


def terminal_run(program, work, form, words, **size):
    """The program started in `work` on a pseudo-terminal of an xterm,
    showing its pictures in `form`; its standard error goes to
    stderr.txt there."""
    return PtyRun([program, "--display=terminal", f"--terminal={form}",
                   *words], work, env=dict(os.environ, TERM="xterm"),
                  err_path=os.path.join(work, "stderr.txt"), **size)


def check_program(build, name, words, wanted_status):
    with samples_dir("ccd-sixel-") as work:
        program = os.path.join(build, name)
        snapshots = headless_snapshots(program, work, words)
        if len(snapshots) != len(KEYS) + 1:
            fail(f"{name}: the headless run wrote {len(snapshots)} snapshots")
            return
        run = terminal_run(program, work, "sixel", ["--", *words],
                           columns=80, rows=31, cell_w=8, cell_h=16)
        try:
            check_run(run, name, work, snapshots, wanted_status)
        finally:
            run.close()


def check_run(run, name, work, snapshots, wanted_status):
    if not run.wait_for(lambda _: run.frame_count >= 1):
        fail(f"{name}: no first frame")
        return
    shown = [snapshots[0]]
    for key, snapshot in zip(KEYS, snapshots[1:]):
        before = run.frame_count
        run.type(key)
        if same_picture(snapshot, shown[-1]):
            run.read_for(QUIET_SECONDS)
            if run.frame_count != before:
                fail(f"{name}: {key} sent a frame that did not change")
        elif not run.wait_for(lambda _: run.frame_count > before):
            fail(f"{name}: no frame after {key}")
            return
        shown.append(snapshot)
    frames = run.frames()
    expected = [s for i, s in enumerate(shown)
                if i == 0 or not same_picture(s, shown[i - 1])]
    if len(frames) != len(expected):
        fail(f"{name}: {len(frames)} frames for {len(expected)} screens")
    for i, (frame, snapshot) in enumerate(zip(frames, expected)):
        decoded = decode(frame, os.path.join(work, f"frame{i}.png"))
        compare(decoded, snapshot, f"{name} frame {i}")

    # F12 saves what the screen holds now, then minus ends the run.
    run.type("F12")
    run.type("Minus")
    status = run.wait_end()
    if status != wanted_status:
        fail(f"{name}: exit status {status}, wanted {wanted_status}")
    shot = os.path.join(work, "ccdpic-shot-000.png")
    if not os.path.exists(shot):
        fail(f"{name}: F12 saved no screenshot")
    elif not same_picture(shot, snapshots[-1]):
        fail(f"{name}: the screenshot is not the screen the keys left")
    # Told on the terminal's last row, and on stderr, which is no terminal.
    told = b"Screenshot saved as ccdpic-shot-000.png"
    if b"\x1b[31;1H\x1b[0m\x1b[2K" + told not in run.output:
        fail(f"{name}: the screenshot was not reported on the last row")
    with open(os.path.join(work, "stderr.txt"), "rb") as err:
        if told not in err.read():
            fail(f"{name}: the screenshot was not reported on stderr")
    if run.modes_now() != run.cooked:
        fail(f"{name}: the terminal's modes were not given back")
    tail = bytes(run.output[run.output.rfind(b"\x1b[?1049h"):])
    if b"\x1b[?1049l" not in tail or b"\x1b[?25h" not in tail:
        fail(f"{name}: main screen and cursor were not given back")


def scaled(picture, width, height):
    """picture, (width, height, RGB bytes), at another size, each pixel
    the one it falls on (x * old width // new width)."""
    old_width, old_height, pixels = picture
    rows = []
    for y in range(height):
        start = y * old_height // height * old_width * 3
        row = pixels[start:start + old_width * 3]
        rows.append(b"".join(row[x * old_width // width * 3:][:3]
                             for x in range(width)))
    return width, height, b"".join(rows)


# Twelve keys, each of which changes the screen, the last one leaving it
# other than at the start.
TYPED_AHEAD = ["F6", "F7", "F8", "F5"] * 2 + ["Right", "Left", "Right", "F6"]


def check_typed_ahead_and_resize(build):
    """ccdpic5 with twelve keys and F12 typed in one write: they are taken
    in order, but only the screen the last key leaves is drawn, and F12
    saves that screen. Then the terminal grows to twice the size in
    pixels: the screen is drawn again, scaled by 2."""
    with samples_dir("ccd-sixel-") as work:
        program = os.path.join(build, "ccdpic5")
        snapshots = headless_snapshots(program, work, ["im920305"],
                                       TYPED_AHEAD)
        run = terminal_run(program, work, "sixel", ["im920305"])
        try:
            if not run.wait_for(lambda _: run.frame_count >= 1):
                fail("typed ahead: no first frame")
                return
            run.type_all(TYPED_AHEAD + ["F12"])
            shot = os.path.join(work, "ccdpic-shot-000.png")
            run.wait_for(lambda _: os.path.exists(shot) and
                         run.frame_count >= 2)
            run.read_for(0.5)
            if not os.path.exists(shot) or not same_picture(shot,
                                                            snapshots[-1]):
                fail("typed ahead: the screenshot is not the screen the keys "
                     "left")
            if run.frame_count != 2:
                fail(f"typed ahead: {run.frame_count - 1} frames drawn for "
                     f"{len(TYPED_AHEAD)} keys, wanted 1")
            else:
                compare(decode(run.frames()[-1],
                               os.path.join(work, "typed.png")),
                        snapshots[-1], "typed ahead, the last screen")
            frames = run.frame_count
            run.resize(160, 61, 8, 16)
            if not run.wait_for(lambda _: run.frame_count > frames):
                fail("resized: no new frame")
                return
            decoded = decode(run.frames()[-1],
                             os.path.join(work, "resized.png"))
            compare(decoded, scaled(rgb_of(snapshots[-1]), 1280, 960),
                    "ccdpic5 resized to 1280 x 976 pixels")
            run.type("Minus")
            if run.wait_end() != 1:
                fail("typed ahead: the run did not end on minus")
        finally:
            run.close()


KITTY_COMMAND = re.compile(rb"\x1b_G(.*?)\x1b\\", re.S)
ITERM_IMAGE = re.compile(rb"\x1b\]1337;File=([^:]*):([^\a]*)\a")


def kitty_images(output):
    """The PNG files (f=100) in kitty's graphics commands: a=T opens one,
    the chunks carry it in base64, m=0 marks the last."""
    images = []
    for command in KITTY_COMMAND.findall(output):
        control, _, payload = command.partition(b";")
        keys = dict(item.split(b"=", 1) for item in control.split(b",")
                    if b"=" in item)
        if keys.get(b"a") == b"T":
            if keys.get(b"f") != b"100":
                fail(f"kitty: an image that is no PNG: {control!r}")
            images.append([b"", False])
        if images and not images[-1][1]:
            images[-1][0] += base64.b64decode(payload)
            images[-1][1] = keys.get(b"m", b"0") == b"0"
    return [png for png, complete in images if complete]


def iterm_images(output):
    return [base64.b64decode(data) for _, data in ITERM_IMAGE.findall(output)]


IMAGES_OF = {"kitty": kitty_images, "iterm": iterm_images}


def png_rgb(png, path):
    with open(path, "wb") as out:
        out.write(png)
    return rgb_of(path)


def check_kitty(build):
    """Two screens in kitty's form: the snapshots' own colours."""
    with samples_dir("ccd-kitty-") as work:
        program = os.path.join(build, "ccdpic5")
        snapshots = headless_snapshots(program, work, ["im920305"])
        run = terminal_run(program, work, "kitty", ["im920305"])
        try:
            def complete(output):
                return len(kitty_images(bytes(output)))

            if not run.wait_for(lambda o: complete(o) >= 1):
                fail("kitty: no first frame")
                return
            run.type(KEYS[0])
            if not run.wait_for(lambda o: complete(o) >= 2):
                fail(f"kitty: no frame after {KEYS[0]}")
                return
            run.type("Minus")
            run.wait_end()
        finally:
            run.close()
        images = kitty_images(bytes(run.output))
        if len(images) != 2:
            fail(f"kitty: {len(images)} images for 2 screens")
        for i, png in enumerate(images[:2]):
            shown = png_rgb(png, os.path.join(work, f"kitty{i}.png"))
            if compare_pixels(shown, rgb_of(snapshots[i]), f"kitty frame {i}"):
                print(f"kitty frame {i}: {shown[0]}x{shown[1]}, every pixel "
                      "exact")


# Terminal geometries: cell width and height, columns and rows, whether
# the terminal tells its pixel size, or the size it tells (without it the
# cell is taken to be
# chafa's 8 x 8), and the size the 640 x 480 start-up screen must be drawn
# at: scaled by the largest whole factor that fits, or shrunk to fit with
# its shape kept.
GEOMETRIES = [
    (6, 13, 130, 45, True, (640, 480)),  # xterm's default font
    (6, 13, 130, 45, (784, 589), (640, 480)),  # with xterm's border
    (7, 14, 100, 36, True, (640, 480)),
    (7, 17, 183, 58, True, (1280, 960)),
    (8, 16, 80, 31, True, (640, 480)),
    (9, 18, 80, 30, True, (640, 480)),
    (10, 20, 64, 25, True, (640, 480)),
    (11, 22, 60, 24, True, (640, 480)),
    (13, 26, 50, 20, True, (640, 480)),
    (15, 30, 100, 40, True, (1280, 960)),
    (8, 16, 50, 15, True, (298, 224)),  # shrunk: 37 bands and 2 rows
    (8, 16, 20, 5, False, (42, 32)),  # 160 x 32 pixels at most
    (8, 16, 1600, 800, False, (3840, 2880)),  # within 4096 x 4096
]


def first_frame(build, work, form, geometry):
    """The start-up screen of ccdpic5 as the form sent it on a terminal of
    the geometry, decoded: (width, height, RGB bytes) or None."""
    cell_w, cell_h, columns, rows, pixels_known, _ = geometry
    told = pixels_known if isinstance(pixels_known, tuple) else None
    run = PtyRun([os.path.join(build, "ccdpic5"), "--display=terminal",
                  f"--terminal={form}", "im920305"], work,
                 env=dict(os.environ, TERM="xterm"), columns=columns,
                 rows=rows, cell_w=cell_w if pixels_known else 0,
                 cell_h=cell_h if pixels_known else 0, pixels=told)
    try:
        if form == "sixel":
            arrived = run.wait_for(lambda _: run.frame_count >= 1)
        else:
            arrived = run.wait_for(lambda o: IMAGES_OF[form](bytes(o)))
        run.type("Minus")
        run.wait_end()
    finally:
        run.close()
    if not arrived:
        return None
    path = os.path.join(work, f"{form}.png")
    if form == "sixel":
        return rgb_of(decode(run.frames()[0], path))
    return png_rgb(IMAGES_OF[form](bytes(run.output))[0], path)


def check_geometries(build):
    with samples_dir("ccd-geometry-") as work:
        program = os.path.join(build, "ccdpic5")
        snapshot = rgb_of(headless_snapshots(program, work, ["im920305"])[0])
        for geometry in GEOMETRIES:
            cell_w, cell_h, columns, rows, pixels_known, size = geometry
            wanted = scaled(snapshot, *size)
            what = (f"{cell_w}x{cell_h} cells at {columns}x{rows}" +
                    ("" if pixels_known else " without pixel size") +
                    (f", {pixels_known[0]}x{pixels_known[1]} pixels told"
                     if isinstance(pixels_known, tuple) else ""))
            for form in ("sixel", "kitty", "iterm"):
                shown = first_frame(build, work, form, geometry)
                if shown is None:
                    fail(f"{what}, {form}: no frame")
                elif form == "sixel":
                    compare(os.path.join(work, "sixel.png"), wanted,
                            f"{what}, {form}")
                elif compare_pixels(shown, wanted, f"{what}, {form}"):
                    print(f"{what}, {form}: {shown[0]}x{shown[1]}, every "
                          "pixel exact")


def main():
    build = os.path.abspath(sys.argv[1])
    reason = skip_reason(build, ("sixel2png", "convert"))
    if reason:
        print(f"SKIP: {reason}")
        return 77
    check_program(build, "ccdpic5", ["im920305"], 1)
    check_program(build, "ccdpic4", ["im920305"], 0)
    check_typed_ahead_and_resize(build)
    check_kitty(build)
    check_geometries(build)
    if failures:
        return 1
    print("PASS: every frame decoded to the headless snapshot of its keys")
    return 0


if __name__ == "__main__":
    sys.exit(main())
