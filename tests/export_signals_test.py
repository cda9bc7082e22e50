#!/usr/bin/env python3
"""The ending signals against `ccdpic export -j 8` over 600 pictures, as
many threads meet them under a competing load: the export and as many
busy processes as it has cores share three cores. SIGINT, SIGHUP,
SIGTERM and SIGQUIT come at several moments of the run (at its start and
once a part of the exports is written), 12 runs each,
spread over three ways of writing: new files, --force over every export
there already, and --force where the file system makes no file of no name
(O_TMPFILE refused by the shim, so that every file has a hidden name
while it is written). Every run must end by the signal within 2 s of it,
leave no hidden or temporary file, and every export there must be whole:
the same bytes as an undisturbed run's, each of which decodes. SIGKILL
must leave no temporary file of new files; what it leaves where files are
replaced (a hidden name between link and rename) or made without O_TMPFILE
is told.

Usage: export_signals_test.py BUILD_DIR SHIM. Exit 77 (skipped) when
ccdpic is not built."""

import contextlib
import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import fail, failures  # noqa: E402
from refusing_shim import refusing  # noqa: E402
from written_files import PNG_SIGNATURE  # noqa: E402

FILES = 600
SAMPLES = 6
RUNS = 12
DEADLINE = 2.0
CORES = 3
# When the signal comes: once this part of the exports is written.
MOMENTS = (0.0, 0.1, 0.4, 0.75)
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}

def png_fault(data):
    """Why data is not a whole PNG file, None when it is."""
    if data[:8] != PNG_SIGNATURE:
        return "no PNG signature"
    at, header, pixels = 8, None, []
    while at + 12 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        end = at + 12 + length
        if end > len(data):
            return f"the {kind!r} chunk is cut short"
        if zlib.crc32(kind + body) != struct.unpack(">I", data[end - 4:end])[0]:
            return f"the {kind!r} chunk's CRC is wrong"
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            pixels.append(body)
        elif kind == b"IEND":
            break
        at = end
    else:
        return "no IEND chunk"
    width, height, depth, colour = header[:4]
    row = 1 + (width * CHANNELS[colour] * depth + 7) // 8
    try:
        raw = zlib.decompress(b"".join(pixels))
    except zlib.error as error:
        return f"the pixels do not inflate: {error}"
    return None if len(raw) == row * height else "the pixels are cut short"


def make_pictures(build, work):
    """FILES names of pictures in work/in, links to SAMPLES samples."""
    folder = os.path.join(work, "in")
    os.mkdir(folder)
    names = []
    for seed in range(SAMPLES):
        sample = os.path.join(folder, f"sample{seed}")
        subprocess.run([os.path.join(build, "make_sample"), "--kind=im",
                        "--length=351937", f"--seed={seed + 1}", "-o",
                        sample], check=True)
    for i in range(FILES):
        name = os.path.join("in", f"p{i:03}.im")
        os.link(os.path.join(folder, f"sample{i % SAMPLES}"),
                os.path.join(work, name))
        names.append(name)
    return names


def on_cores(cores):
    def pin():
        os.sched_setaffinity(0, cores)
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    return pin


@contextlib.contextmanager
def busy(cores):
    """A busy process for each core."""
    spinners = [subprocess.Popen([sys.executable, "-c", "while True: pass"],
                                 preexec_fn=on_cores(cores))
                for _ in cores]
    try:
        yield
    finally:
        for spinner in spinners:
            spinner.kill()
            spinner.wait()


class Exports:
    def __init__(self, build, shim, work, pictures, cores):
        self.ccdpic = os.path.join(build, "ccdpic")
        self.shim = shim
        self.work = work
        self.pictures = pictures
        self.cores = cores
        self.count = 0
        self.reference = None
        self.reference_inodes = set()

    def start(self, extra=(), nameless=True, filled_from=None):
        """A run into a new folder, which holds the files of filled_from
        first: the process, the folder, its log."""
        self.count += 1
        out = os.path.join(self.work, f"out{self.count}")
        os.mkdir(out)
        for name in os.listdir(filled_from) if filled_from else ():
            os.link(os.path.join(filled_from, name), os.path.join(out, name))
        env = refusing(os.environ, self.shim, "" if nameless else "tmpfile")
        log = open(os.path.join(self.work, f"log{self.count}"), "w+b")
        run = subprocess.Popen(
            [self.ccdpic, "export", "-j", "8", f"--to={out}", *extra,
             *self.pictures], cwd=self.work, stdout=subprocess.DEVNULL,
            stderr=log, env=env, preexec_fn=on_cores(self.cores))
        return run, out, log


def exported_name(picture):
    return os.path.basename(picture) + ".png"


def reference(exports):
    """An undisturbed run: its folder, and the bytes of every export."""
    started = time.monotonic()
    run, out, log = exports.start()
    status = run.wait(timeout=120)
    took = time.monotonic() - started
    log.seek(0)
    if status != 0:
        fail(f"the undisturbed run: status {status}: {log.read()[:300]!r}")
        return out, {}
    wanted = {}
    for picture in exports.pictures:
        name = exported_name(picture)
        with open(os.path.join(out, name), "rb") as f:
            data = f.read()
        fault = png_fault(data)
        if fault:
            fail(f"the undisturbed run's {name}: {fault}")
        wanted[name] = data
    print(f"ok: an undisturbed run wrote {len(wanted)} whole exports in "
          f"{took:.2f} s")
    return out, wanted


def left_names(out):
    return [n for n in os.listdir(out)
            if n.startswith(".") or n.endswith(".tmp")]


# What a run writes: the options, whether files are made of no name, and
# whether the folder holds every export before the run.
WAYS = [
    ("new files", (), True, False),
    ("--force over every export", ("--force",), True, True),
    ("--force without O_TMPFILE", ("--force",), False, True),
]


def written(out, old):
    """How many exports are in out that were not there before (their
    inodes are not among old)."""
    with os.scandir(out) as entries:
        return sum(1 for e in entries
                   if not e.name.startswith(".") and e.inode() not in old)


def wait_for_part(run, out, old, part):
    """Until part of the FILES exports is written or the run ends."""
    while written(out, old) < part * FILES and run.poll() is None:
        time.sleep(0.001)


def signalled_run(exports, way, number, part, reference_out, wanted):
    """One run signalled once part of its exports is written; what went
    wrong, and the time the process took to end after the signal (None: it
    had ended before)."""
    _, extra, nameless, prefill = way
    run, out, log = exports.start(extra, nameless,
                                  reference_out if prefill else None)
    wait_for_part(run, out, exports.reference_inodes, part)
    problems = []
    ended_before = run.poll() is not None
    sent = time.monotonic()
    run.send_signal(number)
    try:
        status = run.wait(timeout=DEADLINE + 8)
    except subprocess.TimeoutExpired:
        run.kill()
        status = run.wait()
        problems.append(f"still running {DEADLINE + 8:.0f} s after the signal")
    took = time.monotonic() - sent
    if took > DEADLINE:
        problems.append(f"ended {took:.2f} s after the signal")
    if not ended_before and status != -number:
        log.seek(0)
        problems.append(f"status {status}: {log.read()[-300:]!r}")
    left = left_names(out)
    if left:
        problems.append(f"left {len(left)} hidden files: {left[:3]}")
    for name in os.listdir(out):
        if name in left:
            continue
        with open(os.path.join(out, name), "rb") as f:
            data = f.read()
        if data != wanted.get(name):
            problems.append(f"{name} is not whole ({len(data)} bytes)")
            break
    log.close()
    shutil.rmtree(out)
    return problems, None if ended_before else took


def signal_table(exports, reference_out, wanted):
    worst, before = 0.0, 0
    for number in (signal.SIGINT, signal.SIGHUP, signal.SIGTERM,
                   signal.SIGQUIT):
        name = signal.Signals(number).name
        bad = 0
        for attempt in range(RUNS):
            way = WAYS[attempt // len(MOMENTS) % len(WAYS)]
            part = MOMENTS[attempt % len(MOMENTS)]
            problems, ended = signalled_run(exports, way, number, part,
                                            reference_out, wanted)
            if ended is None:
                before += 1
            else:
                worst = max(worst, ended)
            if problems:
                bad += 1
                fail(f"{name}, {way[0]}, after {part:.0%} of the exports: "
                     + "; ".join(problems))
        if not bad:
            print(f"ok: {name} ended each of {RUNS} runs, leaving no hidden "
                  f"file and only whole exports")
    runs = 4 * RUNS
    print(f"the signal table: {runs} runs, the longest took {worst:.3f} s "
          f"from the signal to its end; {before} had ended before it")
    if before > runs // 4:
        fail(f"{before} of {runs} runs had ended before the signal: the "
             f"moments do not fall in the runs")


def killed(exports, way, tries=6):
    """SIGKILL at several moments; the names left behind."""
    _, extra, nameless, prefill = way
    left = []
    for attempt in range(tries):
        run, out, log = exports.start(extra, nameless,
                                      exports.reference if prefill else None)
        wait_for_part(run, out, exports.reference_inodes,
                      MOMENTS[attempt % len(MOMENTS)])
        run.kill()
        run.wait()
        log.close()
        left += left_names(out)
        shutil.rmtree(out)
    return left


def sigkill_rows(exports):
    left = killed(exports, WAYS[0])
    if left:
        fail(f"SIGKILL left temporary files of new files: {left[:3]}")
    else:
        print("ok: SIGKILL left no temporary file of new files in 6 runs")
    # A file replaced has a hidden name between two system calls (link and
    # rename); one made without O_TMPFILE has it while it is written.
    for way in WAYS[1:]:
        left = killed(exports, way)
        print(f"note: {way[0]}, SIGKILL left {len(left)} hidden files in 6 "
              f"runs (at most one for each thread writing): {left[:2]}")


def main():
    build = os.path.abspath(sys.argv[1])
    shim = os.path.abspath(sys.argv[2])
    if not os.access(os.path.join(build, "ccdpic"), os.X_OK):
        print("SKIP: ccdpic is not built")
        return 77
    cores = sorted(os.sched_getaffinity(0))[:CORES]
    work = tempfile.mkdtemp(prefix="ccd-signals-")
    try:
        pictures = make_pictures(build, work)
        exports = Exports(build, shim, work, pictures, cores)
        with busy(cores):
            reference_out, wanted = reference(exports)
            if wanted:
                exports.reference = reference_out
                exports.reference_inodes = {
                    os.stat(os.path.join(reference_out, n)).st_ino
                    for n in wanted}
                signal_table(exports, reference_out, wanted)
                sigkill_rows(exports)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        return 1
    print("PASS: every ending signal ended the export at once and left "
          "nothing half done")
    return 0


if __name__ == "__main__":
    sys.exit(main())
