#!/usr/bin/env python3
"""The programs when what they write cannot be written.

Each command line of a table writes to standard output. It is run with
standard output on a full device (>/dev/full), closed (the shell's >&-)
and, with SIGPIPE ignored, on a pipe whose reader has gone: every way, the
run ends with a failure status and says why on standard error. With SIGPIPE
at its default, a reader that has gone ends the run by the signal, as it
ends any filter. A second table writes messages to standard error: on a
full device or closed, the status alone tells (2 stays 2 for a wrong
command line). Runs that write nothing to standard output still succeed
with it closed or full, and a closed standard output never makes a file of
the run the place where output goes: the files written are whole.

Usage: tests/output_failures_test.py BUILD_DIR
"""
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, failures  # noqa: E402

BUILD = pathlib.Path(sys.argv[1]).resolve()
SOURCE = pathlib.Path(__file__).resolve().parent.parent
CCDPIC = str(BUILD / "ccdpic")
CCDPIC5 = str(BUILD / "ccdpic5")
CCDPIC4 = str(BUILD / "ccdpic4")

# How standard output is lost, and what write(2) says then. A stream closed
# at start stands in as a read-only /dev/full: written to, it fails as the
# closed one would; opened again through /dev/stdout, it is full.
FULL, CLOSED, GONE = ">/dev/full", ">&-", "| reader gone"
REASONS = {FULL: "No space left on device", CLOSED: "Bad file descriptor",
           GONE: "Broken pipe"}


def run(args, cwd, out=None, err=subprocess.PIPE, sigpipe_ignored=False,
        env=None):
    """Runs args; out: how standard output is lost (None: kept, captured).
    Returns the status (minus the signal that ended it), standard output
    as far as it is captured, and standard error."""
    close_out, reader_gone, opened = out == CLOSED, out == GONE, []
    if out == FULL:
        stdout = open("/dev/full", "wb")
        opened.append(stdout)
    elif reader_gone:
        read_end, stdout = os.pipe()
        os.close(read_end)
    elif close_out:
        stdout = None
        args = ["bash", "-c", 'exec "$@" >&-', "bash", *args]
    else:
        stdout = subprocess.PIPE
    if err in (FULL, CLOSED):
        if err == CLOSED:
            args = ["bash", "-c", 'exec "$@" 2>&-', "bash", *args]
            err = None
        else:
            err = open("/dev/full", "wb")
            opened.append(err)
    # Python ignores SIGPIPE itself; a child keeps that only when asked.
    done = subprocess.run(args, cwd=cwd, stdin=subprocess.DEVNULL,
                          stdout=stdout, stderr=err, env=env,
                          restore_signals=not sigpipe_ignored)
    if reader_gone:
        os.close(stdout)
    for file in opened:
        file.close()
    def text(captured):
        return captured.decode(errors="replace") if captured else ""
    return done.returncode, text(done.stdout), text(done.stderr)


def png_whole(path):
    """Whether the file is one PNG from its signature to its IEND chunk,
    every chunk's CRC right and nothing after it."""
    data = path.read_bytes() if path.exists() else b""
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return False
    at = 8
    while at + 12 <= len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind_and_body = data[at + 4:at + 8 + length]
        crc = int.from_bytes(data[at + 8 + length:at + 12 + length], "big")
        if zlib.crc32(kind_and_body) != crc:
            return False
        at += 12 + length
        if kind_and_body[:4] == b"IEND":
            return at == len(data)
    return False


# The command lines that write to standard output: name, words, status of
# the run when standard output is lost, message (the reason filled in) and
# the reasons where they differ from REASONS.
def lost_output(program):
    return f"{program}: cannot write to standard output: {{reason}}"


def lost_screen(program):
    return (f"{program}: cannot write the text screen to standard output: "
            "{reason}")


def lost_export(program, name):
    return f"{program}: cannot export the picture to '{name}': {{reason}}"


# A picture through /dev/stdout opens the stream again: a closed one is
# the full device that stands in for it.
REOPENED = {CLOSED: "No space left on device"}
STDOUT_ROWS = [
    ("ccdpic --help", [CCDPIC, "--help"], 1, lost_output("ccdpic"), {}),
    ("ccdpic --version", [CCDPIC, "--version"], 1, lost_output("ccdpic"), {}),
    ("ccdpic info", [CCDPIC, "info", "im920305", "ccd99"], 1,
     lost_output("ccdpic"), {}),
    ("ccdpic info --json", [CCDPIC, "info", "--json", "im920305", "ccd99"], 1,
     lost_output("ccdpic"), {}),
    ("ccdpic thumbnail to /dev/stdout",
     [CCDPIC, "thumbnail", "im920305", "/dev/stdout"], 1,
     "ccdpic: im920305: /dev/stdout: {reason}", REOPENED),
    ("ccdpic5 --help", [CCDPIC5, "--help"], 1, lost_output("ccdpic5"), {}),
    ("ccdpic5 --version", [CCDPIC5, "--version"], 1, lost_output("ccdpic5"),
     {}),
    ("ccdpic4 --help", [CCDPIC4, "-h"], 1, lost_output("ccdpic4"), {}),
    ("ccdpic4 --version", [CCDPIC4, "-V"], 1, lost_output("ccdpic4"), {}),
    ("ccdpic5 text screen", [CCDPIC5, "--display=headless", "im920305"], 1,
     lost_screen("ccdpic5"), {}),
    ("ccdpic4 text screen", [CCDPIC4, "--display=headless", "ccd99"], 1,
     lost_screen("ccdpic4"), {}),
    ("ccdpic5 --export=-",
     [CCDPIC5, "--display=headless", "--export=-", "im920305"], 2,
     lost_export("ccdpic5", "-"), {}),
    ("ccdpic5 --export=/dev/stdout",
     [CCDPIC5, "--display=headless", "--export-force", "--export=/dev/stdout",
      "im920305"], 2, lost_export("ccdpic5", "/dev/stdout"), REOPENED),
    ("ccdpic4 --export=/dev/stdout",
     [CCDPIC4, "--display=headless", "--export-force", "--export=/dev/stdout",
      "ccd99"], 2, lost_export("ccdpic4", "/dev/stdout"), REOPENED),
]


def test_lost_standard_output(folder):
    for name, args, status, message, reasons in STDOUT_ROWS:
        # Kept, the row writes there, and nothing is said to be lost.
        _, output, errors = run(args, folder)
        check(output != "" and "cannot" not in errors,
              f"{name} with standard output kept: {len(output)} bytes "
              f"written, standard error {errors!r}")
        for how in (FULL, CLOSED, GONE):
            got, _, errors = run(args, folder, out=how, sigpipe_ignored=True)
            wanted = message.format(reason=reasons.get(how, REASONS[how]))
            check(got == status and wanted in errors.splitlines(),
                  f"{name} {how}: status {got}, wanted {status}; "
                  f"standard error {errors!r}, wanted the line {wanted!r}")


def test_sigpipe_keeps_its_default(folder):
    """A pipe's reader that has gone ends the run by SIGPIPE, quietly."""
    for args in ([CCDPIC, "info", "im920305"], [CCDPIC5, "--help"]):
        got, _, errors = run(args, folder, out=GONE)
        check(got == -signal.SIGPIPE and errors == "",
              f"{args[0]} {args[1]} with SIGPIPE: status {got}, {errors!r}")


# Command lines that write a message to standard error: name, words, the
# status with standard error kept, the status when it is lost, and the
# environment (None: the test's own).
NO_DESKTOP = {k: v for k, v in os.environ.items()
              if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
STDERR_ROWS = [
    # A platform option after the file name goes to the program, with a note.
    ("ccdpic4 late option note",
     [CCDPIC4, "--display=headless", "ccd99", "--kind=im"], 0, 1, None),
    ("ccdpic4 headless note", [CCDPIC4, "ccd99"], 0, 1, NO_DESKTOP),
    ("ccdpic5 wrong option", [CCDPIC5, "--bogus"], 2, 2, None),
    ("ccdpic4 wrong option", [CCDPIC4, "--bogus"], 2, 2, None),
    ("ccdpic wrong option", [CCDPIC, "info", "--bogus"], 2, 2, None),
    ("ccdpic info of a missing file", [CCDPIC, "info", "missing"], 1, 1, None),
]


def test_lost_standard_error(folder):
    for name, args, status, lost_status, env in STDERR_ROWS:
        kept, _, errors = run(args, folder, env=env)
        check(kept == status and errors != "",
              f"{name}: status {kept}, wanted {status}, and a message: "
              f"{errors!r}")
        for how in (FULL, CLOSED):
            got, _, _ = run(args, folder, err=how, env=env)
            check(got == lost_status,
                  f"{name} 2{how}: status {got}, wanted {lost_status}")
    # Both lost: the status alone tells.
    for args in ([CCDPIC, "--help"], [CCDPIC4, "--display=headless", "ccd99"]):
        got, _, _ = run(args, folder, out=FULL, err=FULL)
        check(got == 1, f"{args[0]} with both streams full: status {got}")


def test_files_beside_a_closed_output(folder):
    """Runs that write files: what they write is whole with standard output
    closed or full, and a run that writes nothing there succeeds."""
    for how in (CLOSED, FULL):
        tag = "closed" if how == CLOSED else "full"
        out = folder / f"exports-{tag}"
        got, _, errors = run([CCDPIC, "export", f"--to={out}", "im920305",
                           "ccd99"], folder, out=how)
        check(got == 0 and png_whole(out / "im920305.png") and
              png_whole(out / "ccd99.png"),
              f"ccdpic export {how}: status {got}, {errors!r}")
        sheet = folder / f"sheet-{tag}"
        got, _, errors = run([CCDPIC, "sheet", f"--to={sheet}", "im920305",
                           "ccd99"], folder, out=how)
        check(got == 0 and png_whole(sheet / "montage-001.png") and
              png_whole(sheet / "thumbs" / "ccd99.png"),
              f"ccdpic sheet {how}: status {got}, {errors!r}")
        thumb = folder / f"thumb-{tag}.png"
        got, _, errors = run([CCDPIC, "thumbnail", "im920305", thumb], folder,
                          out=how)
        check(got == 0 and png_whole(thumb),
              f"ccdpic thumbnail {how}: status {got}, {errors!r}")
        # The text screen is lost; the export and the snapshots are not
        # where it goes.
        shots = folder / f"shots-{tag}"
        export = folder / f"export-{tag}.png"
        got, _, errors = run([CCDPIC5, "--display=headless", f"--export={export}",
                           f"--snapshot={shots}", "--keys=F6", "im920305"],
                          folder, out=how)
        check(got == 1 and lost_screen("ccdpic5").format(
            reason=REASONS[how]) in errors.splitlines() and
              png_whole(export) and png_whole(shots / "000.png") and
              png_whole(shots / "001.png"),
              f"ccdpic5 --export --snapshot {how}: status {got}, {errors!r}")


def main():
    for program in (CCDPIC, CCDPIC5, CCDPIC4):
        if not os.access(program, os.X_OK):
            print(f"SKIP: {program} is not built")
            return 77
    if shutil.which("bash") is None or not os.path.exists("/dev/full"):
        print("SKIP: no bash or no /dev/full")
        return 77
    with tempfile.TemporaryDirectory() as tmp:
        folder = pathlib.Path(tmp)
        for sample in ("im920305", "ccd99", "special.cfg", "SVGA256.BGI"):
            shutil.copy(SOURCE / "samples" / sample, folder / sample)
        test_lost_standard_output(folder)
        test_sigpipe_keeps_its_default(folder)
        test_lost_standard_error(folder)
        test_files_beside_a_closed_output(folder)
    if not failures:
        print("all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
