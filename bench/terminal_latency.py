#!/usr/bin/env python3
"""Key-to-frame latency of the terminal display: ccdpic5 runs on a
pseudo-terminal of 80 x 31 cells of 8 x 16 pixels (so that 640 x 480
fits once), sending its frames as sixels; each key is written to the
terminal and timed until the last byte of the frame it brings has been
read. Prints the median, the fastest and the slowest.

Usage: bench/terminal_latency.py BUILD_DIR [KEYS] (default 60 keys)."""

import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "tests"))
from terminal_pty import PtyRun  # noqa: E402

# Each of these keys redraws the whole screen with another picture.
CYCLE = ["F6", "F7", "F8", "F5", "Right", "Left"]


def main():
    build = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    work = tempfile.mkdtemp(prefix="ccd-latency-")
    try:
        for sample in ("im920305", "special.cfg"):
            shutil.copy(os.path.join(repo, "samples", sample), work)
        run = PtyRun([os.path.join(build, "ccdpic5"), "--display=terminal",
                      "--terminal=sixel", "im920305"], work,
                     env=dict(os.environ, TERM="xterm"))
        try:
            run.wait_for(lambda _: run.frame_count >= 1)
            latencies = []
            for i in range(count):
                before = run.frame_count
                start = time.monotonic()
                run.type(CYCLE[i % len(CYCLE)])
                if not run.wait_for(lambda _: run.frame_count > before):
                    print("no frame after a key")
                    return 1
                latencies.append((run.frame_times[-1] - start) * 1000)
            run.type("Minus")
            run.wait_end()
        finally:
            run.close()
    finally:
        shutil.rmtree(work)
    print(f"{count} keys, 640 x 480 as sixels: median "
          f"{statistics.median(latencies):.1f} ms, fastest "
          f"{min(latencies):.1f} ms, slowest {max(latencies):.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
