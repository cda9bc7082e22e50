#!/usr/bin/env python3
"""The terminal is given back on every way out of a run on
--display=terminal: Ctrl+C typed on the terminal, SIGTERM, SIGHUP, a crash
signal (SIGSEGV, SIGABRT, SIGTRAP), SIGPIPE from a message to a standard
error whose reader has gone, a failure exit of the program before its
graphics screen opens, and Ctrl+C after a file was written while the
terminal was held (the handlers that remove half-written files then sit
on top of the terminal's). Each time the terminal's modes must be as before
the run, and a run that reached the picture must have left the alternate
screen with the cursor shown. A signal must still end the process as that
signal (in a sanitizer build the sanitizer's own handler reports SIGSEGV
and ends the process with a status of its own).

Usage: terminal_restore_test.py BUILD_DIR. Exit 77 (skipped) when ccdpic5
is not built."""

import os
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from refusing_shim import refusing  # noqa: E402
from terminal_pty import (PtyRun, fail, failures, samples_dir,  # noqa: E402
                          sanitized)


def given_back(run, what, picture_shown):
    if run.modes_now() != run.cooked:
        fail(f"{what}: the terminal's modes were not given back")
    if picture_shown:
        tail = bytes(run.output[run.output.rfind(b"\x1b[?1049h"):])
        if b"\x1b[?1049l" not in tail or b"\x1b[?25h" not in tail:
            fail(f"{what}: main screen and cursor were not given back")


def ended_by(signal_number, how, program, work, reported_by_sanitizer):
    run = PtyRun([program, "--display=terminal", "--terminal=sixel",
                  "im920305"], work, env=dict(os.environ, TERM="xterm"),
                 err_path=os.path.join(work, "stderr.txt"))
    try:
        if not run.wait_for(lambda _: run.frame_count >= 1):
            fail(f"{how}: no first frame")
            return
        if how == "Ctrl+C":
            os.write(run.master, b"\x03")
        else:
            os.kill(run.pid, signal_number)
        status = run.wait_end()
        if reported_by_sanitizer and status not in (None, 0):
            pass
        elif status != -signal_number:
            fail(f"{how}: the run ended with {status}, not by the signal")
        given_back(run, how, True)
        print(f"{how}: given back")
    finally:
        run.close()


def closed_error_stream(program, work):
    """Standard error is a pipe whose reader has gone: the F12 message on
    it raises SIGPIPE, which must give the terminal back."""
    reader, writer = os.pipe()
    run = PtyRun([program, "--display=terminal", "--terminal=sixel",
                  "im920305"], work, env=dict(os.environ, TERM="xterm"),
                 err_fd=writer)
    os.close(writer)
    try:
        if not run.wait_for(lambda _: run.frame_count >= 1):
            fail("closed stderr: no first frame")
            return
        os.close(reader)
        reader = None
        run.type("F12")
        status = run.wait_end()
        if status != -signal.SIGPIPE:
            fail(f"closed stderr: the run ended with {status}, not by "
                 "SIGPIPE")
        given_back(run, "closed stderr", True)
        print("SIGPIPE: given back")
    finally:
        if reader is not None:
            os.close(reader)
        run.close()


def failure_exit(program, work):
    """A picture of more than 600 rows: the program's failure exit, status
    1, on the text screen before any graphics. The user's screen comes back
    with the text screen the run left printed after it, as a headless run
    prints it, and then the host's note on the picture's long name, which
    the run's screen would have covered."""
    name = "pictures/of/a/long/way/down/to/ccd92.act"
    os.makedirs(os.path.join(work, os.path.dirname(name)), exist_ok=True)
    with open(os.path.join(work, name), "wb") as picture:
        picture.write(bytes(370_000))
    headless = subprocess.run([program, "--display=headless", name],
                              cwd=work, capture_output=True, text=True,
                              timeout=60)
    run = PtyRun([program, "--display=terminal", name], work,
                 env=dict(os.environ, TERM="xterm"), err_fd="terminal")
    try:
        status = run.wait_end()
        if status != 1:
            fail(f"failure exit: status {status}, wanted 1")
        given_back(run, "failure exit", True)
        after = bytes(run.output[run.output.rfind(b"\x1b[?1049l"):])
        after = after.split(b"\x1b[0m", 1)[-1].decode()
        wanted = (headless.stdout.rstrip("\n") + "\n" + headless.stderr)
        wanted = wanted.rstrip("\n").replace("\n", "\r\n")
        if "note: only the first 32" not in wanted or \
                after.rstrip("\r\n") != wanted:
            fail(f"failure exit: {after!r} after the run, wanted {wanted!r}")
        print("failure exit: given back, its text screen after the user's")
    finally:
        run.close()


def exported(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x89PNG"


def over_a_written_file(program, work, build):
    """--export-force over a file while the terminal is held: the handlers
    that remove a half-written file's name go on top of the guard's, with
    files of no name and without (the shim refusing O_TMPFILE). Ctrl+C must
    run both: the terminal given back, the process ended by SIGINT, the
    export whole and no hidden name left."""
    shim = os.path.join(build, "libccd_refusing_shim.so")
    for refuse in ("", "tmpfile"):
        how = "Ctrl+C after --export-force" + (" without O_TMPFILE"
                                               if refuse else "")
        out = tempfile.mkdtemp(dir=work)
        with open(os.path.join(out, "old.png"), "wb") as f:
            f.write(b"an older export")
        env = refusing(dict(os.environ, TERM="xterm"), shim, refuse)
        run = PtyRun([program, "--display=terminal", "--terminal=sixel",
                      f"--export={out}/old.png", "--export-force",
                      "im920305"], work, env=env,
                     err_path=os.path.join(work, "stderr.txt"))
        try:
            if not run.wait_for(lambda _: run.frame_count >= 1 and
                                exported(os.path.join(out, "old.png"))):
                fail(f"{how}: no first frame or no export")
                continue
            os.write(run.master, b"\x03")
            status = run.wait_end()
            if status != -signal.SIGINT:
                fail(f"{how}: the run ended with {status}, not by the signal")
            given_back(run, how, True)
            hidden = [n for n in os.listdir(out) if n.startswith(".")]
            if hidden:
                fail(f"{how}: left {hidden}")
            print(f"{how}: given back")
        finally:
            run.close()


def main():
    build = os.path.abspath(sys.argv[1])
    program = os.path.join(build, "ccdpic5")
    if not os.access(program, os.X_OK):
        print("SKIP: ccdpic5 is not built")
        return 77
    with samples_dir("ccd-restore-", ("im920305", "special.cfg")) as work:
        ended_by(signal.SIGINT, "Ctrl+C", program, work, False)
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGSEGV,
                       signal.SIGABRT, signal.SIGTRAP):
            ended_by(number, signal.Signals(number).name, program, work,
                     number == signal.SIGSEGV and sanitized(build))
        closed_error_stream(program, work)
        failure_exit(program, work)
        over_a_written_file(program, work, build)
    if failures:
        return 1
    print("PASS: the terminal was given back on every way out")
    return 0


if __name__ == "__main__":
    sys.exit(main())
