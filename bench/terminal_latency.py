#!/usr/bin/env python3
"""Key-to-frame latency of the terminal display, for each form: ccdpic5
runs on a pseudo-terminal of 80 x 31 cells of 8 x 16 pixels (so that
640 x 480 fits once) and draws its frames as sixels, as kitty and iTerm
images and as symbols; each key is written to the terminal and timed until the last
byte of the frame it brings has been read (the frame is over when nothing
more comes for a while). Prints, per form, the median, the fastest and the
slowest latency and the bytes a frame, with the frames a second a link of
1 MB/s carries.

Usage: bench/terminal_latency.py BUILD_DIR [KEYS] (default 60 keys a
form)."""

import os
import select
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "tests"))
from terminal_pty import KEY_BYTES, PtyRun  # noqa: E402

# Each of these keys redraws the whole screen with another picture.
CYCLE = ["F6", "F7", "F8", "F5", "Right", "Left"]
FORMS = ["sixel", "kitty", "iterm", "symbols"]
# A frame is over when nothing more has come for this long.
QUIET = 0.15
LINK_BYTES_PER_SECOND = 1e6


def frame_after(run, key):
    """Writes the key; returns the time to the last byte of what it
    brought, in ms, and how many bytes that was."""
    start = time.monotonic()
    os.write(run.master, KEY_BYTES[key])
    last = None
    size = 0
    while True:
        wait = QUIET if last is not None else 10.0
        ready, _, _ = select.select([run.master], [], [], wait)
        if not ready:
            break
        data = os.read(run.master, 1 << 16)
        if not data:
            break
        last = time.monotonic()
        size += len(data)
    if last is None:
        return None, 0
    return (last - start) * 1000, size


def measure(build, work, form, count):
    env = dict(os.environ, TERM="xterm", COLORTERM="truecolor")
    run = PtyRun([os.path.join(build, "ccdpic5"), "--display=terminal",
                  f"--terminal={form}", "im920305"], work, env=env)
    try:
        run.read_for(1.5)  # the start-up screen
        latencies = []
        sizes = []
        for i in range(count):
            latency, size = frame_after(run, CYCLE[i % len(CYCLE)])
            if latency is None:
                print(f"{form}: no frame after a key")
                return None
            latencies.append(latency)
            sizes.append(size)
        run.type("Minus")
        run.wait_end()
    finally:
        run.close()
    return latencies, sizes


def main():
    build = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    work = tempfile.mkdtemp(prefix="ccd-latency-")
    status = 0
    try:
        for sample in ("im920305", "special.cfg"):
            shutil.copy(os.path.join(repo, "samples", sample), work)
        for form in FORMS:
            measured = measure(build, work, form, count)
            if measured is None:
                status = 1
                continue
            latencies, sizes = measured
            size = statistics.median(sizes)
            print(f"{form:8} {count} keys, 640 x 480: median "
                  f"{statistics.median(latencies):.1f} ms, fastest "
                  f"{min(latencies):.1f} ms, slowest {max(latencies):.1f} "
                  f"ms; {size / 1000:.1f} KB a frame, "
                  f"{LINK_BYTES_PER_SECOND / size:.1f} frames a second at "
                  "1 MB/s")
    finally:
        shutil.rmtree(work)
    return status


if __name__ == "__main__":
    sys.exit(main())
