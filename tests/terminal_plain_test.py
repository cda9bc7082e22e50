#!/usr/bin/env python3
"""What a run writes to a terminal that takes no escape sequences, and to
the Linux console. On a terminal that says TERM=dumb, says nothing of
itself, or whose user set NO_COLOR, a run on a pseudo-terminal writes the
plain text screen a headless run prints and not one escape sequence, the
note after the run says why the terminal display was not taken and what
would give it, and --display=terminal is refused with the reason and the
same remedy. On TERM=linux the terminal
display draws only glyphs of the console's fonts (code page 437) in its 16
colours. On a terminal that takes them, the live text screen of a headless
run would draw over a note on the picture's long name: the note comes
after the run, below the screen.

Usage: terminal_plain_test.py BUILD_DIR. Exit 77 (skipped) when the
programs are not built."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_pty import (PtyRun, fail, failures, samples_dir,  # noqa: E402
                          skip_reason)

# No window either: the terminal is the only screen the run could use.
BASE = {k: v for k, v in os.environ.items()
        if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TERM", "NO_COLOR")}
# What the notes must say: why, and how to get the terminal display.
TERM_REMEDY = ("set TERM to the terminal's own name (TERM=xterm-256color, "
               "say) to use this terminal")
PLAIN_TERMINALS = [
    ("TERM=dumb", dict(BASE, TERM="dumb"), "TERM=dumb", TERM_REMEDY),
    ("TERM not set", dict(BASE), "TERM is not set", TERM_REMEDY),
    ("NO_COLOR=1", dict(BASE, TERM="xterm", NO_COLOR="1"), "NO_COLOR is set",
     "unset NO_COLOR or set it empty to use this terminal"),
]
CONSOLE_GLYPHS = set(bytes(range(128, 256)).decode("cp437"))
SGR = re.compile(r"\x1b\[([0-9;]*)m")
# Attributes off and on, and the 8 + 8 foreground and 8 background colours.
CONSOLE_SGR = {0, 1, 5, 7, 22, 25, 27, 39, 49, *range(30, 38),
               *range(40, 48), *range(90, 98)}


def check_plain(build, work, what, env, reason, remedy):
    program = os.path.join(build, "ccdpic4")
    headless = subprocess.run([program, "--display=headless", "im920305"],
                              cwd=work, capture_output=True, timeout=60)
    run = PtyRun([program, "im920305"], work, env=env,
                 err_path=os.path.join(work, "stderr.txt"))
    try:
        run.wait_end()
    finally:
        run.close()
    output = bytes(run.output)
    if b"\x1b" in output:
        fail(f"{what}: escape sequences written: {output[:120]!r}")
    elif output != headless.stdout.replace(b"\n", b"\r\n"):
        fail(f"{what}: {output[:200]!r}, not the plain text screen")
    with open(os.path.join(work, "stderr.txt")) as err:
        note = err.read()
    # Why no window opened depends on the build: its own words.
    wanted = ("ccdpic4: no window ([^()]*) and no terminal display (the "
              f"terminal takes plain text only: {reason}), so the run was "
              "headless and showed nothing; to see the screen, "
              f"{remedy}, or write it to PNG files with --snapshot=DIR\n")
    pattern = re.escape(wanted).replace(re.escape("[^()]*"), "[^()]*")
    if not re.fullmatch(pattern, note):
        fail(f"{what}: the note after the run was {note!r}, not {wanted!r}")
    errors = os.path.join(work, "asked.txt")
    asked = PtyRun([program, "--display=terminal", "im920305"], work,
                   env=env, err_path=errors)
    try:
        status = asked.wait_end()
    finally:
        asked.close()
    with open(errors) as err:
        told = err.read()
    if status != 2 or f"plain text only ({reason}); {remedy}" not in told:
        fail(f"{what}: --display=terminal gave {status}, {told!r}")
    print(f"{what}: plain text only")


def check_linux_console(build, work):
    run = PtyRun([os.path.join(build, "ccdpic5"), "--display=terminal",
                  "im920305"], work, env=dict(BASE, TERM="linux"),
                 columns=80, rows=25, cell_w=0, cell_h=0)
    try:
        # The picture comes as block symbols: wait until it has settled.
        run.wait_for(lambda o: o.count("█".encode()) > 100)
        run.read_for(0.5)
        run.type("Minus")
        run.wait_end()
    finally:
        run.close()
    text = bytes(run.output).decode("utf-8", "replace")
    foreign = sorted({c for c in text if ord(c) > 127} - CONSOLE_GLYPHS)
    if foreign:
        fail(f"TERM=linux: glyphs the console's fonts lack: {foreign}")
    attributes = {int(n) for params in SGR.findall(text)
                  for n in params.split(";") if n}
    if attributes - CONSOLE_SGR:
        fail("TERM=linux: colours beyond the console's 16: "
             f"{sorted(attributes - CONSOLE_SGR)}")
    if "█" not in text:
        fail("TERM=linux: no picture drawn")
    print("TERM=linux: the console's glyphs in its 16 colours")


def check_note_after_live_screen(build, work):
    name = "pictures/of/the/second/pass/xy/im920305"
    os.makedirs(os.path.join(work, os.path.dirname(name)), exist_ok=True)
    with open(os.path.join(work, "im920305"), "rb") as source, \
            open(os.path.join(work, name), "wb") as copy:
        copy.write(source.read())
    run = PtyRun([os.path.join(build, "ccdpic5"), "--display=headless", name],
                 work, env=dict(BASE, TERM="xterm"), err_fd="terminal")
    try:
        run.wait_end()
    finally:
        run.close()
    output = bytes(run.output)
    note = b"ccdpic5: note: only the first 32 characters of '" + \
        name.encode() + b"'"
    if output.count(note) != 1 or \
            output.find(note) < output.rfind(b"\x1b[0m"):
        fail(f"live text screen: the note is not after it: {output[-400:]!r}")
    else:
        print("live text screen: the long name's note after it")


def main():
    build = os.path.abspath(sys.argv[1])
    reason = skip_reason(build, ())
    if reason:
        print(f"SKIP: {reason}")
        return 77
    with samples_dir("ccd-plain-") as work:
        for row in PLAIN_TERMINALS:
            check_plain(build, work, *row)
        check_linux_console(build, work)
        check_note_after_live_screen(build, work)
    if failures:
        return 1
    print("PASS: plain terminals got plain text, the console its glyphs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
