#!/usr/bin/env python3
"""ccdpic5 in a terminal multiplexer with --display=terminal
--terminal=symbols, typed at with `tmux send-keys` and read back with
`capture-pane -e`: the picture area changes with the view keys, the
colours of its cells follow the frame (the headless snapshot of the same
keys), and minus ends the run with the terminal given back: the modes as
before (`stty -g`), the main screen with the cursor shown, exit status 1
and the empty text screen the program leaves. ccdpic4 ends the same way
with status 0 and its start-up reports back on the screen. From an
interactive shell, after minus, Ctrl+C and SIGTERM alike, the shell's
lines before the run stay, the text screen follows them, then the prompt,
in the default colours.

A cell of block symbols shows its foreground over the part of the cell its
symbol covers and its background elsewhere, so its mean colour is known;
it must match the mean of the frame's pixels under the cell. So that every
cell's cover is known, those runs ask for block elements only
(--symbols=block) rather than the default, which has ASCII too.

Usage: terminal_tmux_test.py BUILD_DIR. Exit 77 (skipped) when tmux or
ImageMagick's convert is missing."""

import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_pty import (fail, failures, samples_dir,  # noqa: E402
                          skip_reason)

COLUMNS, ROWS = 100, 40
KEYS = ["F6", "Right"]
# Mean error per channel over the picture's cells, and the share of cells
# whose colour is within CELL_NEAR: chafa scales the frame to the cells
# with its own filter, so cells on sharp edges differ the most.
MEAN_LIMIT = 3.0
CELL_NEAR = 12
NEAR_SHARE = 0.98


# How much of a cell each block symbol covers with the foreground colour.
def block_coverage():
    cover = {" ": 0.0, "\u2588": 1.0, "\u2580": 0.5, "\u2590": 0.5,
             "\u2594": 1 / 8, "\u2595": 1 / 8}
    for i in range(1, 8):
        cover[chr(0x2580 + i)] = i / 8  # lower eighths
        cover[chr(0x2588 + i)] = (8 - i) / 8  # left eighths
    quadrants = {0x2596: 1, 0x2597: 1, 0x2598: 1, 0x2599: 3, 0x259A: 2,
                 0x259B: 3, 0x259C: 3, 0x259D: 1, 0x259E: 2, 0x259F: 3}
    for code, count in quadrants.items():
        cover[chr(code)] = count / 4
    return cover


COVER = block_coverage()
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def parse_cells(text):
    """capture-pane -e output as rows of (symbol, fg, bg); fg and bg are
    (r, g, b) or None for the terminal's default."""
    fg = bg = None
    inverse = False
    rows = []
    for line in text.split("\n")[:ROWS]:
        row = []
        pos = 0
        while pos < len(line):
            match = SGR.match(line, pos)
            if match:
                fg, bg, inverse = apply_sgr(match.group(1), fg, bg, inverse)
                pos = match.end()
                continue
            shown_fg, shown_bg = (bg, fg) if inverse else (fg, bg)
            row.append((line[pos], shown_fg, shown_bg))
            pos += 1
        rows.append(row)
    return rows


def apply_sgr(params, fg, bg, inverse):
    values = [int(v) if v else 0 for v in params.split(";")]
    i = 0
    while i < len(values):
        v = values[i]
        if v == 0:
            fg = bg = None
            inverse = False
        elif v == 7:
            inverse = True
        elif v == 27:
            inverse = False
        elif v == 39:
            fg = None
        elif v == 49:
            bg = None
        elif v in (38, 48) and i + 4 < len(values) and values[i + 1] == 2:
            colour = tuple(values[i + 2:i + 5])
            fg, bg = (colour, bg) if v == 38 else (fg, colour)
            i += 4
        i += 1
    return fg, bg, inverse


def picture_box(cells):
    """The cells drawn in colours of their own: the picture area."""
    spots = [(x, y) for y, row in enumerate(cells)
             for x, (_, fg, bg) in enumerate(row)
             if fg is not None or bg is not None]
    if not spots:
        return None
    xs = [x for x, _ in spots]
    ys = [y for _, y in spots]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def cell_means(snapshot, width, height):
    """The frame's mean colour under each cell of a width x height grid."""
    data = subprocess.run(["convert", snapshot, "-scale",
                           f"{width}x{height}!", "-depth", "8", "ppm:-"],
                          capture_output=True, check=True).stdout
    pixels = data.split(b"\n", 3)[3]
    return [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])
             for x in range(width)] for y in range(height)]


def check_colours(cells, box, snapshot, what):
    """box: the picture area, (left, top, right, bottom) in cells. The
    multiplexer leaves out blank cells at a line's end, black ones too, so
    the area is taken from the first screen, whose lines are full."""
    left, top, right, bottom = box
    means = cell_means(snapshot, right - left, bottom - top)
    errors = []
    for y in range(top, bottom):
        for x in range(left, right):
            if x >= len(cells[y]):
                continue
            symbol, fg, bg = cells[y][x]
            cover = COVER.get(symbol)
            if cover is None or (cover > 0 and fg is None) or (
                    cover < 1 and bg is None):
                continue
            shown = [cover * (fg[c] if fg else 0) +
                     (1 - cover) * (bg[c] if bg else 0) for c in range(3)]
            want = means[y - top][x - left]
            errors.append(max(abs(shown[c] - want[c]) for c in range(3)))
    if len(errors) < 0.9 * (right - left) * (bottom - top):
        fail(f"{what}: too few cells of known symbols ({len(errors)})")
        return
    mean = sum(errors) / len(errors)
    near = sum(1 for e in errors if e <= CELL_NEAR) / len(errors)
    print(f"{what}: picture {right - left}x{bottom - top} cells, mean error "
          f"{mean:.1f}, {near * 100:.1f} % of the cells within {CELL_NEAR}")
    if mean > MEAN_LIMIT or near < NEAR_SHARE:
        fail(f"{what}: the cells' colours do not follow the frame")


class Tmux:
    def __init__(self, work):
        self.socket = os.path.join(work, "tmux.socket")
        self.target = None  # the session the queries go to

    def run(self, *args, check=True):
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null",
                               *args], capture_output=True, text=True,
                              check=check)

    def value(self, name):
        return self.run("display-message", "-p", "-t", self.target,
                        "#{" + name + "}").stdout.strip()

    def capture(self):
        return self.run("capture-pane", "-p", "-e", "-t",
                        self.target).stdout

    def wait(self, predicate, timeout=30.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if predicate():
                return True
            time.sleep(0.05)
        return False

    def settled_capture(self, previous):
        """The screen once it shows a picture other than previous and has
        stayed so for a while (a frame may arrive in several pieces)."""
        last = None
        end = time.monotonic() + 60
        while time.monotonic() < end:
            now = self.capture()
            if (now == last and now != previous and
                    picture_box(parse_cells(now)) is not None):
                return now
            last = now
            time.sleep(0.25)
        return last


def main():
    build = os.path.abspath(sys.argv[1])
    reason = skip_reason(build, ("tmux", "convert"))
    if reason:
        print(f"SKIP: {reason}")
        return 77
    with samples_dir("ccd-tmux-") as work:
        tmux = Tmux(work)
        try:
            check_view_keys(tmux, os.path.join(build, "ccdpic5"), work)
            check_text_screen_back(tmux, os.path.join(build, "ccdpic4"), work)
            if shutil.which("bash"):
                check_stop_and_continue(tmux, os.path.join(build, "ccdpic5"),
                                        work)
                for how in ("minus", "Ctrl+C", "SIGTERM"):
                    check_user_screen_kept(
                        tmux, os.path.join(build, "ccdpic4"), work, how)
        finally:
            tmux.run("kill-server", check=False)
    if failures:
        return 1
    print("PASS: the picture followed the keys and the terminal was given "
          "back")
    return 0


def start(tmux, name, program, work):
    """Starts the program in a window of its own; the shell records the
    terminal's modes before and after it and its exit status."""
    script = (f"cd '{work}' && stty -g > {name}.before && "
              f"COLORTERM=truecolor '{program}' --display=terminal "
              f"--terminal=symbols --symbols=block im920305; "
              f"echo $? > {name}.status; "
              # Renamed when complete, so that it is never read half made.
              f"stty -g > {name}.part && mv {name}.part {name}.after; "
              "exec sleep 600")
    tmux.target = name
    tmux.run("new-session", "-d", "-s", name, "-x", str(COLUMNS), "-y",
             str(ROWS), "sh", "-c", script)
    if not tmux.wait(lambda: tmux.value("alternate_on") == "1"):
        fail(f"{name}: the picture screen never opened")
        return None
    return tmux.settled_capture(None)


def check_end(tmux, name, work, wanted_status, wanted_text):
    """Minus ends the run; the terminal is as before and shows the text
    screen the program leaves."""
    tmux.run("send-keys", "-t", name, "-l", "-")
    if not tmux.wait(lambda: os.path.exists(
            os.path.join(work, name + ".after"))):
        fail(f"{name}: the run did not end on minus")
        return
    with open(os.path.join(work, name + ".status")) as f:
        status = f.read().strip()
    if status != str(wanted_status):
        fail(f"{name}: exit status {status}, wanted {wanted_status}")
    with open(os.path.join(work, name + ".before")) as a, \
            open(os.path.join(work, name + ".after")) as b:
        if a.read() != b.read():
            fail(f"{name}: the terminal's modes were not given back")
    if tmux.value("alternate_on") != "0":
        fail(f"{name}: the terminal was left on the alternate screen")
    if tmux.value("cursor_flag") != "1":
        fail(f"{name}: the cursor was left hidden")
    text = tmux.run("capture-pane", "-p", "-t", name).stdout
    if plain_lines(text) != plain_lines(wanted_text):
        fail(f"{name}: the text screen after the run is {text!r}, wanted "
             f"{wanted_text!r}")


def plain_lines(text):
    lines = [line.rstrip() for line in text.split("\n")]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def check_view_keys(tmux, program, work):
    subprocess.run([program, "--display=headless", "--keys=" + ",".join(KEYS),
                    "--snapshot=headless", "im920305"], cwd=work,
                   capture_output=True, timeout=120)
    snapshots = sorted(os.path.join(work, "headless", f)
                       for f in os.listdir(os.path.join(work, "headless")))
    screen = start(tmux, "ccdpic5", program, work)
    if screen is None:
        return
    box = picture_box(parse_cells(screen))
    # 100 x 39 cells of chafa's 10 x 20 pixels: 4:3 fills the width.
    if box != (0, 0, COLUMNS, 38):
        fail(f"the picture stands at {box}")
        return
    check_colours(parse_cells(screen), box, snapshots[0], "start")
    for key, snapshot in zip(KEYS, snapshots[1:]):
        tmux.run("send-keys", "-t", "ccdpic5", key)
        changed = tmux.settled_capture(screen)
        if changed == screen:
            fail(f"the picture did not change with {key}")
        screen = changed
        check_colours(parse_cells(screen), box, snapshot, key)
    # ccdpic5 ends on an empty text screen.
    check_end(tmux, "ccdpic5", work, 1, "")


def check_text_screen_back(tmux, program, work):
    # ccdpic4 gives back the text screen it had before its graphics screen:
    # what a headless run prints as its plain text screen.
    headless = subprocess.run([program, "--display=headless", "im920305"],
                              cwd=work, capture_output=True, text=True,
                              timeout=120)
    if start(tmux, "ccdpic4", program, work) is None:
        return
    check_end(tmux, "ccdpic4", work, 0, headless.stdout)
    print("ccdpic4: its start-up reports are back on the terminal")


def children(pid):
    with open(f"/proc/{pid}/task/{pid}/children") as f:
        return [int(child) for child in f.read().split()]


def check_user_screen_kept(tmux, program, work, how):
    """ccdpic4 run from an interactive shell after two lines of its own,
    ended by minus, Ctrl+C or SIGTERM: the shell's lines are still there,
    the text screen the run left follows them (as a headless run prints
    it), then the prompt, and what the shell writes next is in the
    terminal's default colours."""
    headless = subprocess.run([program, "--display=headless", "im920305"],
                              cwd=work, capture_output=True, text=True,
                              timeout=120)
    name = "kept-" + how
    tmux.target = name
    tmux.run("new-session", "-d", "-s", name, "-x", str(COLUMNS), "-y",
             str(ROWS), "env", "PS1=PROMPT$ ", "bash", "--norc",
             "--noprofile", "-i")
    tmux.run("send-keys", "-t", name,
             f"cd '{work}'; printf 'BEFORE-1\\nBEFORE-2\\n'; "
             f"COLORTERM=truecolor '{program}' --terminal=symbols im920305",
             "Enter")
    if not tmux.wait(lambda: tmux.value("alternate_on") == "1"):
        fail(f"{how}: the run's screen never opened")
        return
    tmux.settled_capture(None)
    if how == "minus":
        tmux.run("send-keys", "-t", name, "-l", "-")
    elif how == "Ctrl+C":
        tmux.run("send-keys", "-t", name, "C-c")
    else:
        for pid in children(int(tmux.value("pane_pid"))):
            os.kill(pid, signal.SIGTERM)
    if not tmux.wait(lambda: tmux.value("alternate_on") == "0"):
        fail(f"{how}: the run's screen was not left")
        return

    def prompt_last():
        lines = plain_lines(tmux.run("capture-pane", "-p", "-S", "-200",
                                     "-t", name).stdout)
        return lines and lines[-1] == "PROMPT$"

    if not tmux.wait(prompt_last):
        fail(f"{how}: no prompt after the run")
        return
    lines = plain_lines(tmux.run("capture-pane", "-p", "-S", "-200", "-t",
                                 name).stdout)
    text = plain_lines(headless.stdout)
    try:
        start = lines.index("BEFORE-2") + 1
    except ValueError:
        fail(f"{how}: the shell's lines before the run are gone: {lines!r}")
        return
    if lines[start - 2] != "BEFORE-1" or \
            lines[start:start + len(text)] != text:
        fail(f"{how}: {lines[start - 2:]!r} after the run, wanted the "
             f"shell's lines, then {text!r}, then the prompt")
        return
    tmux.run("send-keys", "-t", name, "echo AFTER-RUN", "Enter")
    tmux.wait(lambda: "\nAFTER-RUN" in tmux.capture())
    for line in tmux.capture().split("\n"):
        if line.endswith("AFTER-RUN") and not line.startswith("PROMPT$"):
            if line != "AFTER-RUN":
                fail(f"{how}: the shell writes in other colours: {line!r}")
            break
    else:
        fail(f"{how}: the shell wrote nothing after the run")
    print(f"{how}: the user's screen kept, the text screen after it")


def check_stop_and_continue(tmux, program, work):
    """Ctrl+Z in an interactive shell gives the shell its terminal back as
    it was; fg takes it again with the picture, which shows nothing of what
    the shell wrote meanwhile; after the run the shell's lines are still
    there."""
    name = "stopped"
    tmux.target = name
    tmux.run("new-session", "-d", "-s", name, "-x", str(COLUMNS), "-y",
             str(ROWS), "bash", "--norc", "--noprofile", "-i")
    tmux.run("send-keys", "-t", name,
             f"cd '{work}'; stty -g > {name}.before; COLORTERM=truecolor "
             f"'{program}' --terminal=symbols im920305", "Enter")
    if not tmux.wait(lambda: tmux.value("alternate_on") == "1"):
        fail("stopped: the picture screen never opened")
        return
    tmux.settled_capture(None)
    tmux.run("send-keys", "-t", name, "C-z")
    if not tmux.wait(lambda: tmux.value("alternate_on") == "0"):
        fail("stopped: Ctrl+Z left the alternate screen on")
        return
    if tmux.value("cursor_flag") != "1":
        fail("stopped: the cursor was left hidden")
    tmux.run("send-keys", "-t", name,
             f"stty -g > {name}.part && mv {name}.part {name}.during; "
             "echo SHELL-WROTE-THIS; fg", "Enter")
    if not tmux.wait(lambda: os.path.exists(
            os.path.join(work, name + ".during"))):
        fail("stopped: the shell did not get the terminal")
        return
    with open(os.path.join(work, name + ".before")) as a, \
            open(os.path.join(work, name + ".during")) as b:
        if a.read() != b.read():
            fail("stopped: the shell got the terminal in other modes")
    if not tmux.wait(lambda: tmux.value("alternate_on") == "1"):
        fail("stopped: fg did not bring the picture back")
        return
    if "SHELL-WROTE-THIS" in tmux.settled_capture(None):
        fail("stopped: the picture was not drawn again after fg")
    tmux.run("send-keys", "-t", name, "-l", "-")
    if not tmux.wait(lambda: tmux.value("alternate_on") == "0"):
        fail("stopped: the run did not end on minus")
        return
    time.sleep(0.5)
    text = tmux.run("capture-pane", "-p", "-t", name).stdout
    if "SHELL-WROTE-THIS" not in text:
        fail("stopped: the shell's lines are gone after the run")
    print("stopped and continued: the terminal went back and forth")


if __name__ == "__main__":
    sys.exit(main())
