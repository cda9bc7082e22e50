#!/usr/bin/env python3
"""Both programs on a pseudo-terminal with --display=terminal
--terminal=sixel: every frame they send is decoded by an independent
decoder (sixel2png) and compared with the headless snapshot of the same
keys; F12 saves the same screenshot; minus ends the run and the terminal's
modes are as they were before it. Keys typed ahead are kept in order, and
a terminal twice as large gets the screen scaled by 2. With
--terminal=kitty the frames are RGBA images, which must hold the
snapshots' colours exactly.

The colour error the encoding allows: sixel colour registers hold whole
percents, so a colour comes back within 2 of its 8-bit value, and chafa
chooses the registers by median cut over a sample of the picture, which can
merge colours that cover few pixels (the panel's text) with a neighbour.
So the mean error per channel must stay under 2.5, at least 99 % of the
pixels within 6 of the snapshot in every channel, and no picture may be of
another size.

Usage: terminal_images_test.py BUILD_DIR. Exit 77 (skipped) when sixel2png
or ImageMagick's convert is missing."""

import base64
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_pty import (PtyRun, fail, failures, samples_dir,  # noqa: E402
                          skip_reason)

MEAN_LIMIT = 2.5
NEAR = 6
NEAR_SHARE = 0.99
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


def compare(decoded, snapshot, what):
    w1, h1, a = rgb_of(decoded)
    w2, h2, b = rgb_of(snapshot)
    if (w1, h1) != (w2, h2):
        fail(f"{what}: the terminal showed {w1}x{h1}, the snapshot is "
             f"{w2}x{h2}")
        return
    errors = [abs(x - y) for x, y in zip(a, b)]
    mean = sum(errors) / len(errors)
    near = sum(1 for i in range(0, len(errors), 3)
               if max(errors[i:i + 3]) <= NEAR) / (w1 * h1)
    print(f"{what}: mean error {mean:.2f}, {near * 100:.2f} % of the pixels "
          f"within {NEAR}, largest {max(errors)}")
    if mean >= MEAN_LIMIT or near < NEAR_SHARE:
        fail(f"{what}: the frame differs from the snapshot more than the "
             "encoding allows")


def same_picture(a, b):
    return rgb_of(a) == rgb_of(b)


def headless_snapshots(program, work, words):
    shots = os.path.join(work, "headless")
    subprocess.run([program, "--display=headless", "--keys=" + ",".join(KEYS),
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


def scaled(snapshot, factor, work):
    path = os.path.join(work, f"scaled{factor}.png")
    subprocess.run(["convert", snapshot, "-sample", f"{factor * 100}%", path],
                   check=True)
    return path


def check_typed_ahead_and_resize(build):
    """ccdpic5 with every key typed at once while it draws: they are taken
    in order, each screen is shown, F12 among them saves the screen the
    keys before it left. Then the terminal grows to twice the size in
    pixels: the screen is drawn again, scaled by 2."""
    with samples_dir("ccd-sixel-") as work:
        program = os.path.join(build, "ccdpic5")
        snapshots = headless_snapshots(program, work, ["im920305"])
        run = terminal_run(program, work, "sixel", ["im920305"])
        try:
            if not run.wait_for(lambda _: run.frame_count >= 1):
                fail("typed ahead: no first frame")
                return
            run.type_all(KEYS + ["F12"])
            screens = len(KEYS) + 1
            if not run.wait_for(lambda _: run.frame_count >= screens):
                fail(f"typed ahead: {run.frame_count} frames for {screens} "
                     "screens")
                return
            shot = os.path.join(work, "ccdpic-shot-000.png")
            run.wait_for(lambda _: os.path.exists(shot))
            run.read_for(0.3)
            if not os.path.exists(shot) or not same_picture(shot,
                                                            snapshots[-1]):
                fail("typed ahead: the screenshot is not the screen the keys "
                     "left")
            if run.frame_count != screens:
                fail(f"typed ahead: {run.frame_count} frames for {screens} "
                     "screens")
            run.resize(160, 61, 8, 16)
            if not run.wait_for(lambda _: run.frame_count > screens):
                fail("resized: no new frame")
                return
            decoded = decode(run.frames()[-1],
                             os.path.join(work, "resized.png"))
            compare(decoded, scaled(snapshots[-1], 2, work),
                    "ccdpic5 resized to 1280 x 976 pixels")
            run.type("Minus")
            if run.wait_end() != 1:
                fail("typed ahead: the run did not end on minus")
        finally:
            run.close()


KITTY_COMMAND = re.compile(rb"\x1b_G(.*?)\x1b\\", re.S)


def kitty_images(output):
    """The RGBA pictures in kitty's graphics commands: a=T opens one, the
    chunks after it carry its pixels in base64, each chunk on its own."""
    images = []
    for command in KITTY_COMMAND.findall(output):
        control, _, payload = command.partition(b";")
        if b"a=T" in control.split(b","):
            keys = dict(item.split(b"=", 1) for item in control.split(b","))
            images.append([int(keys[b"s"]), int(keys[b"v"]), b""])
        elif images and payload:
            images[-1][2] += base64.b64decode(payload)
    return images


def check_kitty(build):
    with samples_dir("ccd-kitty-") as work:
        program = os.path.join(build, "ccdpic5")
        snapshots = headless_snapshots(program, work, ["im920305"])
        run = terminal_run(program, work, "kitty", ["im920305"])
        try:
            def complete(output):  # images whose last chunk has come
                return output.count(b"\x1b_Gm=0")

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
        for i, (width, height, rgba) in enumerate(images[:2]):
            w, h, rgb = rgb_of(snapshots[i])
            shown = bytes(b for j, b in enumerate(rgba) if j % 4 != 3)
            if (width, height) != (w, h) or shown != rgb:
                fail(f"kitty frame {i}: not the snapshot's pixels")
            else:
                print(f"kitty frame {i}: {width}x{height}, every pixel exact")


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
    if failures:
        return 1
    print("PASS: every frame decoded to the headless snapshot of its keys")
    return 0


if __name__ == "__main__":
    sys.exit(main())
