#!/usr/bin/env python3
"""ccdpic5 with --terminal=sixel in a real xterm on a virtual X server,
with sixel graphics (-ti vt340) and the 10x20 core font at 130 x 50
cells: xterm draws no sixel image over its maxGraphicSize, 1000 x 1000
unless set, so the start-up screen must come one to one, and a capture of
xterm's window must hold the headless snapshot where the layout puts it
(each pixel within one step of the colour a whole-percent sixel register
gives back: xterm rounds registers its own way). With maxGraphicSize at
600x400 the picture is shrunk to 528 x 396 and the note after the run
says how to raise the limit; xterm as its default VT420, which has no
sixels, gets the picture all the same and a note naming its answer.

Usage: terminal_xterm_test.py BUILD_DIR. Exit 77 (skipped) when xterm,
Xvfb, xdotool or ImageMagick is missing or the X server does not start."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_images_test import (PERCENT_ROUND_TRIP,  # noqa: E402
                                  headless_snapshots, rgb_of, scaled)
from terminal_pty import fail, failures, samples_dir, skip_reason  # noqa

COLUMNS, ROWS, CELL_W, CELL_H = 130, 50, 10, 20
TITLE = "ccd-xterm-test"
# xterm's options, the size the start-up screen must show at, and what the
# note after the run must hold (None: no note at all).
CASES = [
    ("xterm -ti vt340", ["-ti", "vt340"], (640, 480), None),
    ("xterm -ti vt340, maxGraphicSize 600x400",
     ["-ti", "vt340", "-xrm", "XTerm*maxGraphicSize: 600x400"], (528, 396),
     "xterm -xrm 'XTerm*maxGraphicSize: 2000x2000'"),
    ("xterm as a VT420", ["-ti", "vt420"], None,
     "do not include sixel graphics (4)"),
]


def start_x_server(work):
    """Xvfb on a display it picks itself: (process, display) or None."""
    read_end, write_end = os.pipe()
    log = open(os.path.join(work, "xvfb.log"), "wb")
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24",
         "-nolisten", "tcp"], pass_fds=(write_end,), stdout=log, stderr=log)
    os.close(write_end)
    number = b""
    end = time.monotonic() + 10
    os.set_blocking(read_end, False)
    while not number.endswith(b"\n") and time.monotonic() < end:
        if server.poll() is not None:
            break
        try:
            number += os.read(read_end, 16)
        except BlockingIOError:
            time.sleep(0.05)
    os.close(read_end)
    if not number.strip():
        server.kill()
        server.wait()
        return None
    return server, ":" + number.decode().strip()


def placed(size):
    """Where the layout puts a picture of this size: its top-left pixel in
    xterm's window (no border), centred above the last row."""
    columns = -(-size[0] // CELL_W)
    rows = -(-size[1] // CELL_H)
    column = (COLUMNS - columns) // 2
    row = (ROWS - 1 - rows) // 2
    return column * CELL_W, row * CELL_H


def shown_at(capture, origin, size):
    """The size x size pixels of the capture from origin, as RGB bytes."""
    width, _, pixels = capture
    x, y = origin
    return b"".join(pixels[((y + r) * width + x) * 3:][:size[0] * 3]
                    for r in range(size[1]))


def near(shown, wanted):
    return len(shown) == len(wanted) and all(
        abs(a - b) <= 1 for a, b in zip(shown, wanted))


def run_in_xterm(build, work, env, options):
    """ccdpic5 in an xterm of the given options: the window id, the xterm
    process and the file its notes go to."""
    notes = os.path.join(work, "notes.txt")
    log = open(os.path.join(work, "xterm.log"), "wb")
    xterm = subprocess.Popen(
        ["xterm", "-b", "0", "-bw", "0", "-fn", "10x20", "-geometry",
         f"{COLUMNS}x{ROWS}+0+0", "-T", TITLE, *options, "-e", "sh", "-c",
         'exec "$0" --display=terminal --terminal=sixel im920305 2>"$1"',
         os.path.join(build, "ccdpic5"), notes],
        cwd=work, env=env, stdout=log, stderr=log)
    log.close()
    found = subprocess.run(["xdotool", "search", "--sync", "--name", TITLE],
                           env=env, capture_output=True, text=True,
                           timeout=30)
    return found.stdout.split()[0] if found.stdout.split() else None, \
        xterm, notes


def capture(env, window, work):
    path = os.path.join(work, "xterm.png")
    subprocess.run(["import", "-window", window, path], env=env, check=True,
                   capture_output=True)
    return rgb_of(path)


def check_case(build, work, env, snapshot, case):
    what, options, size, note = case
    window, xterm, notes = run_in_xterm(build, work, env, options)
    try:
        if window is None:
            with open(os.path.join(work, "xterm.log")) as log:
                fail(f"{what}: no xterm window appeared: {log.read(500)}")
            return
        if size is not None:
            wanted = scaled(snapshot, *size)[2].translate(PERCENT_ROUND_TRIP)
            origin = placed(size)
            end = time.monotonic() + 20
            shown = b""
            while time.monotonic() < end:
                shown = shown_at(capture(env, window, work), origin, size)
                if near(shown, wanted):
                    break
                time.sleep(0.3)
            if near(shown, wanted):
                print(f"{what}: {size[0]}x{size[1]} at {origin}, every pixel "
                      "as sent")
            else:
                wrong = sum(1 for i in range(0, len(wanted), 3)
                            if not near(shown[i:i + 3], wanted[i:i + 3]))
                fail(f"{what}: {wrong} of {size[0] * size[1]} pixels at "
                     f"{origin} are not the screen")
        else:
            time.sleep(2)  # the picture xterm does not show
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env,
                       capture_output=True, timeout=10)
        subprocess.run(["xdotool", "key", "minus"], env=env,
                       capture_output=True, timeout=10)
        xterm.wait(timeout=20)
    except subprocess.TimeoutExpired:
        fail(f"{what}: the run did not end on minus")
    finally:
        if xterm.poll() is None:
            xterm.kill()
            xterm.wait()
    with open(notes) as err:
        told = err.read()
    if note is None and told:
        fail(f"{what}: notes where none were due: {told!r}")
    elif note is not None and note not in told:
        fail(f"{what}: {told!r}, not the note '{note}'")
    elif note is not None:
        print(f"{what}: noted after the run")


def main():
    build = os.path.abspath(sys.argv[1])
    reason = skip_reason(build, ("xterm", "Xvfb", "xdotool", "import",
                                 "convert", "sixel2png"),
                         programs=("ccdpic5",))
    if reason:
        print(f"SKIP: {reason}")
        return 77
    with tempfile.TemporaryDirectory(prefix="ccd-xterm-") as x_work:
        started = start_x_server(x_work)
        if started is None:
            with open(os.path.join(x_work, "xvfb.log")) as log:
                print(f"SKIP: Xvfb does not start: {log.read()[:300]}")
            return 77
        server, display = started
        env = {k: v for k, v in os.environ.items()
               if k not in ("NO_COLOR", "WAYLAND_DISPLAY", "TERM_PROGRAM",
                            "KITTY_WINDOW_ID", "COLORTERM")}
        env["DISPLAY"] = display
        # No message bus beside the test's X server (as in the window test).
        env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={x_work}/no-bus"
        try:
            with samples_dir("ccd-xterm-") as work:
                snapshot = rgb_of(headless_snapshots(
                    os.path.join(build, "ccdpic5"), work, ["im920305"])[0])
                for case in CASES:
                    check_case(build, work, env, snapshot, case)
        finally:
            server.terminate()
            server.wait()
    if failures:
        return 1
    print("PASS: xterm showed the screen within its sixel limit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
