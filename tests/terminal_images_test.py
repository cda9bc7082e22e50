#!/usr/bin/env python3
"""Both programs on a pseudo-terminal with --display=terminal
--terminal=sixel: every frame they send is decoded by an independent
decoder (sixel2png) and compared with the headless snapshot of the same
keys; F12 saves the same screenshot; minus ends the run and the terminal's
modes are as they were before it. Keys typed ahead are kept in order, and
a terminal twice as large gets the screen scaled by 2. A table of terminal
geometries (cell sizes, with and without a pixel size, tiny and huge, with
and without a sixel limit told) gets the snapshot scaled by the whole
factor that fits, pixel for pixel, as sixels, kitty images and iTerm
images, and the notes after the run on a limit that shrank it and on cells
of a size not told. A form asked for that the terminal's answers say it
does not show is drawn all the same and named after the run. kitty's
chunks stay within the protocol's 4096 base64 digits.

As symbols, every character a run writes on a terminal is one the X core
font of the kind the terminal uses holds (xterm's 10x20 as -fn names it,
ISO 8859-1; in ISO 10646 for a terminal not known), and a terminal that
tells 4096 x 4096 cells of one pixel gets a picture within the budget of
cells, in bounded memory and bytes, and a note after the run.

Sixel colour registers hold whole percents, so a sixel frame must hold
exactly the snapshot's colours as whole percents give them back; kitty and
iTerm images carry the screen's own colours exactly.

Usage: terminal_images_test.py BUILD_DIR. Exit 77 (skipped) when sixel2png,
ImageMagick's convert or fontconfig's fc-query is missing."""

import base64
import collections
import concurrent.futures
import operator
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_pty import (ANSWERING, SILENT, XTERM_VT340,  # noqa: E402
                          XTERM_VT420, PtyRun, fail, failures, samples_dir,
                          sanitized, skip_reason)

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


def picture_of(picture):
    """A picture given as (width, height, RGB bytes) or as a file."""
    return rgb_of(picture) if isinstance(picture, str) else picture


def compare(decoded, wanted, what):
    """A decoded sixel frame against a picture, each (width, height, RGB
    bytes) or a file, in whole percents."""
    width, height, pixels = picture_of(wanted)
    if compare_pixels(picture_of(decoded),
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
    # Each snapshot decoded once, for all the comparisons below.
    snapshots = [rgb_of(snapshot) for snapshot in snapshots]
    shown = [snapshots[0]]
    for key, snapshot in zip(KEYS, snapshots[1:]):
        before = run.frame_count
        run.type(key)
        if snapshot == shown[-1]:
            run.read_for(QUIET_SECONDS)
            if run.frame_count != before:
                fail(f"{name}: {key} sent a frame that did not change")
        elif not run.wait_for(lambda _: run.frame_count > before):
            fail(f"{name}: no frame after {key}")
            return
        shown.append(snapshot)
    frames = run.frames()
    expected = [s for i, s in enumerate(shown)
                if i == 0 or s != shown[i - 1]]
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
    elif rgb_of(shot) != snapshots[-1]:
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
    the one it falls on (x * old width // new width), a whole row at a
    time: the bytes of a row are picked by one list of their offsets, and
    a row that several rows fall on is made once."""
    old_width, old_height, pixels = picture
    offsets = [x * old_width // width * 3 + byte
               for x in range(width) for byte in range(3)]
    pick = operator.itemgetter(*offsets)
    made = {}
    rows = []
    for y in range(height):
        source = y * old_height // height
        if source not in made:
            start = source * old_width * 3
            made[source] = bytes(pick(pixels[start:start + old_width * 3]))
        rows.append(made[source])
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


# The protocol's largest chunk of an image, in base64 digits.
KITTY_CHUNK_DIGITS = 4096


def kitty_keys(control):
    """The keys of a kitty graphics command's control data."""
    return dict(item.split(b"=", 1) for item in control.split(b",")
                if b"=" in item)


def kitty_opens(keys):
    return keys.get(b"a") == b"T"


def kitty_ends(keys):
    return keys.get(b"m", b"0") == b"0"


def kitty_chunks(output):
    """Each image of kitty's graphics commands (f=100, PNG) as the list of
    its chunks' base64 payloads: a=T opens one, m=0 marks the last.
    Complete images only."""
    images = []
    for command in KITTY_COMMAND.findall(output):
        control, _, payload = command.partition(b";")
        keys = kitty_keys(control)
        if kitty_opens(keys):
            if keys.get(b"f") != b"100":
                fail(f"kitty: an image that is no PNG: {control!r}")
            images.append([[], False])
        if images and not images[-1][1]:
            images[-1][0].append(payload)
            images[-1][1] = kitty_ends(keys)
    return [chunks for chunks, complete in images if complete]


def kitty_complete(run):
    """How many images kitty_chunks would find complete in what the run
    wrote so far, read from the control data of its APC strings alone."""
    output, count, open_image = run.output, 0, False
    for start, end in run.strings:
        if not output.startswith(b"\x1b_G", start):
            continue
        control_end = output.find(b";", start, end)
        keys = kitty_keys(bytes(output[start + 3:control_end if
                                       control_end >= 0 else end - 2]))
        open_image = open_image or kitty_opens(keys)
        if open_image and kitty_ends(keys):
            count += 1
            open_image = False
    return count


def iterm_complete(run):
    """How many iTerm2 images the run's whole OSC strings hold."""
    return sum(1 for start, end in run.strings
               if run.output.startswith(b"\x1b]1337;File=", start) and
               run.output[end - 1] == 7)


def kitty_images(output):
    return [base64.b64decode(b"".join(chunks))
            for chunks in kitty_chunks(output)]


def check_kitty_chunks(output):
    """Every chunk within the protocol's limit, every one but the last a
    whole number of base64 quads."""
    for i, chunks in enumerate(kitty_chunks(output)):
        longest = max(len(chunk) for chunk in chunks)
        if longest > KITTY_CHUNK_DIGITS:
            fail(f"kitty image {i}: a chunk of {longest} base64 digits, "
                 f"more than {KITTY_CHUNK_DIGITS}")
        if any(len(chunk) % 4 for chunk in chunks[:-1]):
            fail(f"kitty image {i}: a chunk cut inside a base64 quad")
        if len(chunks) < 2:
            fail(f"kitty image {i}: one chunk, which shows no chunk limit")


def iterm_images(output):
    return [base64.b64decode(data) for _, data in ITERM_IMAGE.findall(output)]


IMAGES_OF = {"kitty": kitty_images, "iterm": iterm_images}
# How many pictures of each form a run has sent whole so far.
PICTURES_SENT = {"sixel": lambda run: run.frame_count,
                 "kitty": kitty_complete, "iterm": iterm_complete}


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
            if not run.wait_for(lambda _: kitty_complete(run) >= 1):
                fail("kitty: no first frame")
                return
            run.type(KEYS[0])
            if not run.wait_for(lambda _: kitty_complete(run) >= 2):
                fail(f"kitty: no frame after {KEYS[0]}")
                return
            run.type("Minus")
            run.wait_end()
        finally:
            run.close()
        images = kitty_images(bytes(run.output))
        if len(images) != 2:
            fail(f"kitty: {len(images)} images for 2 screens")
        check_kitty_chunks(bytes(run.output))
        for i, png in enumerate(images[:2]):
            shown = png_rgb(png, os.path.join(work, f"kitty{i}.png"))
            if compare_pixels(shown, rgb_of(snapshots[i]), f"kitty frame {i}"):
                print(f"kitty frame {i}: {shown[0]}x{shown[1]}, every pixel "
                      "exact")


# Terminal geometries: cell width and height, columns and rows, whether
# the terminal tells its pixel size, or the size it tells (without it the
# cell is taken to be chafa's 8 x 8), and the size the 640 x 480 start-up
# screen must be drawn at: scaled by the largest whole factor that fits,
# or shrunk to fit with its shape kept; then what the terminal answers
# (ANSWERING tells no sixel limit) and the size of the sixel frame where
# its limit makes that smaller.
Geometry = collections.namedtuple(
    "Geometry", "cell_w cell_h columns rows pixels size answers sixel_size",
    defaults=(ANSWERING, None))
GEOMETRIES = [Geometry(*row) for row in [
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
    # Within 4096 x 4096, and sixels within xterm's limit of 1000 x 1000.
    (8, 16, 1600, 800, False, (3840, 2880), XTERM_VT340, (640, 480)),
    # xterm -ti vt340 -fn 10x20 at 130 x 50 cells: 1300 x 980 pixels
    # above the last row, where sixels stay one to one.
    (10, 20, 130, 50, True, (1280, 960), XTERM_VT340, (640, 480)),
    # A terminal that never answers: sixels as the cells allow.
    (10, 20, 130, 50, True, (1280, 960), SILENT),
    # A limit smaller than the screen: shrunk, and told after the run.
    (10, 20, 130, 50, True, (1280, 960),
     dict(XTERM_VT340, sixel_limit=(600, 400)), (528, 396)),
]]
SCREEN = (640, 480)
LIMIT_NOTE = "maxGraphicSize"
CELLS_NOTE = "the terminal told no size in pixels"


def terminal_start(build, work, form, geometry, env=None):
    """ccdpic5 on a terminal of the geometry, showing its start-up screen
    in the form, ended with minus: the run, whether its first picture came,
    and what it wrote on standard error."""
    told = geometry.pixels if isinstance(geometry.pixels, tuple) else None
    errors = os.path.join(work, "notes.txt")
    run = PtyRun([os.path.join(build, "ccdpic5"), "--display=terminal",
                  f"--terminal={form}", "im920305"], work,
                 env=env or dict(os.environ, TERM="xterm"),
                 columns=geometry.columns, rows=geometry.rows,
                 cell_w=geometry.cell_w if geometry.pixels else 0,
                 cell_h=geometry.cell_h if geometry.pixels else 0,
                 pixels=told, err_path=errors, answers=geometry.answers)
    try:
        arrived = run.wait_for(lambda _: PICTURES_SENT[form](run) >= 1)
        run.type("Minus")
        run.wait_end()
    finally:
        run.close()
    with open(errors) as err:
        return run, arrived, err.read()


def first_picture(build, form, geometry):
    """The start-up screen of ccdpic5 as the form sent it on a terminal of
    the geometry, as the bytes of a PNG file (a sixel frame decoded) or
    None; and the notes after the run. Run in a folder of its own."""
    with samples_dir("ccd-geometry-") as work:
        run, arrived, notes = terminal_start(build, work, form, geometry)
        if not arrived:
            return None, notes
        if form == "sixel":
            path = decode(run.frames()[0], os.path.join(work, "sixel.png"))
            with open(path, "rb") as decoded:
                return decoded.read(), notes
        return IMAGES_OF[form](bytes(run.output))[0], notes


# Runs of the start-up screen that go at once: each waits mostly on its
# program (one on a terminal that never answers waits for the answers)
# and on the decoders.
RUNS_AT_ONCE = 4


def at_once(function, cases):
    """function(*case) for each case, RUNS_AT_ONCE at a time: the results
    in the order of the cases."""
    with concurrent.futures.ThreadPoolExecutor(RUNS_AT_ONCE) as pool:
        yield from pool.map(lambda case: function(*case), cases)


def limit_shrinks(geometry):
    limit = (geometry.answers or {}).get("sixel_limit")
    return limit is not None and (limit[0] < SCREEN[0] or
                                  limit[1] < SCREEN[1])


def check_notes(notes, geometry, form, what):
    """The note on the sixel limit where it shrank the picture, the one
    on cells of a size not told where the terminal told none."""
    for note, wanted in ((LIMIT_NOTE, form == "sixel" and
                          limit_shrinks(geometry)),
                         (CELLS_NOTE, not geometry.pixels)):
        if (note in notes) != wanted:
            fail(f"{what}: the note '{note}' was " +
                 ("not " if wanted else "") + f"given: {notes!r}")


def check_geometries(build):
    with samples_dir("ccd-geometry-") as work:
        program = os.path.join(build, "ccdpic5")
        snapshot = rgb_of(headless_snapshots(program, work, ["im920305"])[0])
        cases = [(geometry, form) for geometry in GEOMETRIES
                 for form in ("sixel", "kitty", "iterm")]
        sent = at_once(lambda geometry, form:
                       first_picture(build, form, geometry), cases)
        for (geometry, form), (png, notes) in zip(cases, sent):
            pixels = geometry.pixels
            what = (f"{geometry.cell_w}x{geometry.cell_h} cells at "
                    f"{geometry.columns}x{geometry.rows}" +
                    ("" if pixels else " without pixel size") +
                    (f", {pixels[0]}x{pixels[1]} pixels told"
                     if isinstance(pixels, tuple) else "") +
                    (", never answering" if geometry.answers is None else
                     f", sixel limit {geometry.answers['sixel_limit']}"
                     if "sixel_limit" in geometry.answers else ""))
            size = (geometry.sixel_size or geometry.size
                    if form == "sixel" else geometry.size)
            wanted = scaled(snapshot, *size)
            check_notes(notes, geometry, form, f"{what}, {form}")
            if png is None:
                fail(f"{what}, {form}: no frame")
                continue
            shown = png_rgb(png, os.path.join(work, f"{form}.png"))
            if form == "sixel":
                compare(shown, wanted, f"{what}, {form}")
            elif compare_pixels(shown, wanted, f"{what}, {form}"):
                print(f"{what}, {form}: {shown[0]}x{shown[1]}, every "
                      "pixel exact")


# The end of a frame of symbols: chafa's reset of the colours, then the
# painter's own.
SYMBOLS_END = b"\x1b[0m\x1b[0m"
# The escape sequences a run writes: control sequences, the strings of
# DCS, OSC, APC and the like up to their end, and the two-byte ones.
ESCAPES = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|"
                     rb"\x1b[P\]_^X][\s\S]*?(?:\x1b\\|\a)|\x1b[ -/]*[0-~]")
# Where Debian's xfonts-base puts the X core fonts xterm draws with.
CORE_FONTS = "/usr/share/fonts/X11/misc"
# Settings by which a terminal is told from others: each row sets its own.
TERMINAL_SETTINGS = ("TERM", "COLORTERM", "XTERM_VERSION", "VTE_VERSION",
                     "KITTY_WINDOW_ID", "TERM_PROGRAM")


def core_font(name, charset):
    """The file of the X core font that xterm -fn NAME gets (fonts.alias
    names an XLFD, fonts.dir its file), in another charset if given, as
    xterm asks for one in ISO 10646 in a UTF-8 locale."""
    def table(file_name, key):
        rows = {}
        with open(os.path.join(CORE_FONTS, file_name)) as lines:
            for line in lines:
                parts = line.split(None, 1)
                if len(parts) == 2:
                    first, xlfd = parts[0], parts[1].strip().strip('"')
                    rows[(first if key == "name" else xlfd).lower()] = \
                        xlfd if key == "name" else first
        return rows
    xlfd = table("fonts.alias", "name")[name]
    xlfd = xlfd.lower().rsplit("-", 2)[0] + "-" + charset
    return os.path.join(CORE_FONTS, table("fonts.dir", "xlfd")[xlfd])


def coverage(font):
    """The characters the font holds, as fontconfig reads them."""
    ranges = subprocess.run(["fc-query", "-f", "%{charset}", font],
                            capture_output=True, text=True,
                            check=True).stdout.split()
    held = set()
    for item in ranges:
        first, _, last = item.partition("-")
        held.update(range(int(first, 16), int(last or first, 16) + 1))
    return held


def symbols_run(build, work, settings, columns, rows, cell_w, cell_h):
    """ccdpic5 showing its start-up screen as symbols on a terminal told
    by the settings; the run, ended, or None when no frame came."""
    env = {k: v for k, v in os.environ.items() if k not in TERMINAL_SETTINGS}
    run = PtyRun([os.path.join(build, "ccdpic5"), "--display=terminal",
                  "--terminal=symbols", "im920305"], work,
                 env=dict(env, **settings), columns=columns, rows=rows,
                 cell_w=cell_w, cell_h=cell_h,
                 err_path=os.path.join(work, "stderr.txt"))
    try:
        arrived = run.wait_for(lambda _: run.seen(SYMBOLS_END), timeout=120)
        run.type("Minus")
        run.wait_end(timeout=120)
    finally:
        run.close()
    return run if arrived else None


# Terminals, the X core font of the kind they draw with (the name xterm
# -fn takes and the charset) and the settings they are told by.
SYMBOL_FONTS = [
    ("xterm -fn 10x20", ("10x20", "iso8859-1"),
     {"TERM": "xterm", "XTERM_VERSION": "XTerm(379)"}),
    ("xterm -fn 9x15", ("9x15", "iso8859-1"),
     {"TERM": "xterm-256color", "XTERM_VERSION": "XTerm(379)"}),
    ("a terminal not known", ("10x20", "iso10646-1"),
     {"TERM": "xterm-256color"}),
    # xterm's own font in a UTF-8 locale.
    ("a terminal not known", ("fixed", "iso10646-1"),
     {"TERM": "xterm", "COLORTERM": "truecolor"}),
]


def check_symbol_fonts(build):
    with samples_dir("ccd-symbols-") as work:
        for what, (name, charset), settings in SYMBOL_FONTS:
            font = core_font(name, charset)
            what = f"{what} in {os.path.basename(font)}"
            run = symbols_run(build, work, settings, 100, 40, 10, 20)
            if run is None:
                fail(f"{what}: no picture of symbols")
                continue
            try:
                text = ESCAPES.sub(b"", bytes(run.output)).decode()
            except UnicodeDecodeError as error:
                fail(f"{what}: not UTF-8: {error}")
                continue
            written = {ord(c) for c in text if ord(c) >= 0x20}
            missing = written - coverage(font)
            if missing:
                fail(f"{what}: written but not in the font: " +
                     " ".join(f"U+{c:04X}" for c in sorted(missing)))
            elif len(written) < 8:
                fail(f"{what}: a picture of {len(written)} characters")
            else:
                print(f"{what}: all {len(written)} characters written are "
                      "in the font")


# Cells of one pixel on 4096 x 4096 cells: no more than the budget of
# 640 x 216 cells, as the note says, within MEMORY_LIMIT of peak memory
# and FRAME_LIMIT bytes a frame (a cell in 24-bit colour is at most two
# colours and a symbol: some 40 bytes). A sanitizer's shadow memory and
# quarantine add to any run's peak, so a sanitizer build is held to a
# limit that still tells a budget from none (gigabytes).
MEMORY_LIMIT = 100 << 20
SANITIZED_MEMORY_LIMIT = 300 << 20
FRAME_LIMIT = 640 * 216 * 48
BUDGET_NOTE = (b"ccdpic5: note: the terminal tells 4096 x 4096 cells, more "
               b"than a picture of symbols is drawn on (640 x 216 at most, ")


def check_cell_budget(build):
    with samples_dir("ccd-budget-") as work:
        what = "symbols on 4096 x 4096 cells of one pixel"
        run = symbols_run(build, work,
                          {"TERM": "xterm", "COLORTERM": "truecolor"},
                          4096, 4096, 1, 1)
        if run is None:
            fail(f"{what}: no picture")
            return
        output = bytes(run.output)
        end = output.find(SYMBOLS_END)
        frame = end - output.rfind(b"\x1b[2J", 0, end)
        peak = run.usage.ru_maxrss * 1024 if run.usage else None
        with open(os.path.join(work, "stderr.txt"), "rb") as err:
            errors = err.read()
        print(f"{what}: {frame} bytes a frame, peak memory "
              f"{(peak or 0) >> 20} MB")
        limit = SANITIZED_MEMORY_LIMIT if sanitized(build) else MEMORY_LIMIT
        if peak is None or peak > limit:
            fail(f"{what}: peak memory {peak}, more than {limit}")
        if frame > FRAME_LIMIT:
            fail(f"{what}: a frame of {frame} bytes")
        if BUDGET_NOTE + b"the cells of a 4K screen in a 6 x 10 font), so " \
                b"the picture took 288 x 216 cells\n" not in errors:
            fail(f"{what}: no note of the budget: {errors!r}")


# A form asked for on a terminal whose answers (for iTerm2 images, whose
# environment) say otherwise: the picture is sent all the same and the
# note after the run names the answer and the default form, which for
# TERM=xterm is symbols; nothing is said where the terminal shows the
# form or answered nothing.
XTERM_SIZE = Geometry(10, 20, 130, 50, True, (1280, 960))
UNSPOKEN_FORMS = [
    ("sixel", XTERM_VT420, {},
     "--terminal=sixel sent sixels, but the terminal's device attributes "
     "(?64;1;2;6;9;15;16;17;18;21;22;28) do not include sixel graphics (4), "
     "so it may have shown no picture; left to the default, the run would "
     "have drawn symbols"),
    ("sixel", XTERM_VT340, {}, None),
    ("sixel", SILENT, {}, None),
    ("kitty", XTERM_VT340, {},
     "--terminal=kitty sent kitty images, but the terminal did not answer "
     "kitty's graphics query"),
    ("kitty", ANSWERING, {}, None),
    ("kitty", SILENT, {}, None),
    ("iterm", ANSWERING, {},
     "--terminal=iterm sent iTerm2 images, but nothing in the environment"),
    ("iterm", ANSWERING, {"TERM_PROGRAM": "iTerm.app"}, None),
]


def unspoken_form_run(build, form, answers, settings):
    """Whether the run sent its picture, and its notes; in a folder of its
    own."""
    with samples_dir("ccd-forms-") as work:
        _, arrived, notes = terminal_start(
            build, work, form, XTERM_SIZE._replace(answers=answers),
            env=dict(os.environ, TERM="xterm", **settings))
        return arrived, notes


def check_unspoken_forms(build):
    runs = at_once(lambda form, answers, settings, _:
                   unspoken_form_run(build, form, answers, settings),
                   UNSPOKEN_FORMS)
    for (form, answers, settings, note), (arrived, notes) in \
            zip(UNSPOKEN_FORMS, runs):
        what = (f"--terminal={form} answered as " +
                ("nothing" if answers is None else
                 answers["attributes"].decode()) +
                "".join(f", {k}={v}" for k, v in settings.items()))
        if not arrived:
            fail(f"{what}: no picture sent")
        said = "sent" in notes and "may have shown no picture" in notes
        if note is None and said:
            fail(f"{what}: a note where the form is shown: {notes!r}")
        elif note is not None and note not in notes:
            fail(f"{what}: {notes!r}, not the note '{note}'")
        else:
            print(f"{what}: " + ("named after the run" if note else
                                 "nothing said"))


def main():
    build = os.path.abspath(sys.argv[1])
    reason = skip_reason(build, ("sixel2png", "convert", "fc-query"))
    if reason:
        print(f"SKIP: {reason}")
        return 77
    # First, while this process is small: a program started from it
    # counts what this process holds in its peak memory until it execs.
    check_cell_budget(build)
    check_program(build, "ccdpic5", ["im920305"], 1)
    check_program(build, "ccdpic4", ["im920305"], 0)
    check_typed_ahead_and_resize(build)
    check_kitty(build)
    check_geometries(build)
    check_symbol_fonts(build)
    check_unspoken_forms(build)
    if failures:
        return 1
    print("PASS: every frame decoded to the headless snapshot of its keys")
    return 0


if __name__ == "__main__":
    sys.exit(main())
