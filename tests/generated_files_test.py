#!/usr/bin/env python3
"""The committed files that scripts generate are what their scripts write
now: each generator runs into a temporary folder and its output must equal
the committed file byte for byte. A file edited by hand, or a generator or
source changed without running it again, fails here with the first line
that differs and the command that writes the file again.

Usage: generated_files_test.py SOURCE_DIR. Exit 77 (skipped) when a tool a
generator needs is missing."""

import os
import shutil
import subprocess
import sys
import tempfile

# Each generated file, the script that writes it and the tools it runs.
GENERATED = [
    ("pc/bgi/bgi_font.cpp", "tools/gen_bgi_font.py", ()),
    ("host/displays/window/window_icon.cpp", "tools/gen_window_icon.py",
     ("convert",)),
]


def first_difference(committed, written):
    """Where two texts differ: the first line (1-based) and that line of
    each, None for a line one of them lacks."""
    old, new = committed.splitlines(), written.splitlines()
    for index in range(max(len(old), len(new))):
        a = old[index] if index < len(old) else None
        b = new[index] if index < len(new) else None
        if a != b:
            return f"from line {index + 1}: committed {a!r}, written {b!r}"
    return "in how its lines end"


def check(source, path, script, work):
    """None when the script writes the committed file again, else why
    not."""
    written = os.path.join(work, os.path.basename(path))
    done = subprocess.run([sys.executable, os.path.join(source, script),
                           "--output", written], capture_output=True,
                          text=True)
    if done.returncode != 0 or not os.path.exists(written):
        return f"{script} failed: {done.stderr.strip()}"
    with open(os.path.join(source, path), "rb") as committed_file:
        committed = committed_file.read()
    with open(written, "rb") as written_file:
        new = written_file.read()
    if committed == new:
        return None
    where = first_difference(committed.decode(errors="replace"),
                             new.decode(errors="replace"))
    return (f"{path} is not what {script} writes, {where}; run {script} "
            "to write it again")


def main():
    source = os.path.abspath(sys.argv[1])
    missing = sorted({tool for _, _, tools in GENERATED for tool in tools
                      if shutil.which(tool) is None})
    if missing:
        print(f"SKIP: {' '.join(missing)} missing")
        return 77
    failures = 0
    with tempfile.TemporaryDirectory(prefix="ccd-generated-") as work:
        for path, script, _ in GENERATED:
            problem = check(source, path, script, work)
            if problem:
                print(f"FAIL: {problem}")
                failures += 1
            else:
                print(f"{path}: as {script} writes it")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
