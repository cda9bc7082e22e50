#!/usr/bin/env python3
"""Every #include in the tree runs with the layers, never against them.

The table below says, for each folder, which folders its files may include
(a folder's own files always may); a file belongs to the longest folder of
the table its path starts with. The libraries of the host's outside world
(SDL, chafa, libsixel, CFITSIO, emscripten) are included only by the
folders named for them. Exit status 1 lists every include that breaks a
rule (and any case of RULE_CASES the rules judge wrongly), 0 when there is
none.

Usage: tests/layering_test.py [SOURCE_DIR]
"""
import pathlib
import re
import sys

PC = ["pc"]
STATE = PC + ["program/state"]
SHARED = STATE + ["program/intake", "program/panel", "program/views",
                  "program/commands"]
# What everything outside the emulated PC stands on: the error type,
# descriptors, checked writes, UTF-8, escaped messages, loaded libraries.
SUPPORT = ["support"]
HOST_COMMON = PC + SUPPORT + ["host/common"]
# The shape of a picture file, free of the program state: whatever makes
# or draws the rows of a file counts with it.
PICTURE_GEOMETRY = ["program/intake/picture_geometry.h"]
# The writing of pictures as files, which hosts and the archive tool share.
PICTURE_FILES = PC + SUPPORT + ["picture_files"]
ALL_CODE = ["pc", "program", "support", "picture_files", "host", "apps",
            "archive"]

# folder: the folders it may include besides itself
MAY_INCLUDE = {
    "pc": [],
    "program/state": PC,
    "program/intake": STATE,
    "program/panel": STATE,
    "program/views": STATE + ["program/panel"],
    "program/commands": STATE + PICTURE_GEOMETRY + ["program/panel",
                                                    "program/views"],
    "program/bios_output": STATE + ["program/panel", "program/views"],
    "program/bgi_output": STATE + ["program/panel", "program/views"],
    "program/flow": SHARED + ["program/bios_output", "program/bgi_output"],
    "support": [],
    "picture_files": PC + SUPPORT,
    "host/common": PC + SUPPORT,
    "host/displays/headless": HOST_COMMON,
    "host/displays/window": HOST_COMMON,
    "host/displays/terminal": HOST_COMMON + PICTURE_FILES,
    "host/native": HOST_COMMON + PICTURE_FILES + ["host/displays"],
    "host/web": HOST_COMMON,
    "archive": SHARED + PICTURE_FILES,
    "apps": ALL_CODE,
    # png_same reads PNG files back through the test kit's reader.
    "tools": PICTURE_FILES + PICTURE_GEOMETRY + ["testkit/png_read.h"],
    "testkit": ALL_CODE + ["tools"],
    "tests": ALL_CODE + ["testkit", "tools"],
    "bench": ALL_CODE + ["testkit", "tools"],
    "fuzz": ALL_CODE + ["testkit", "tools"],
}

# outside library header prefix: the folders that may include it
OUTSIDE_LIBRARIES = {
    "SDL": ["host/displays/window", "tests", "bench"],
    "chafa": ["host/displays/terminal", "tests", "bench"],
    "sixel": ["host/displays/terminal", "tests", "bench"],
    "fitsio": ["archive", "tests", "bench"],
    "emscripten": ["host/web"],
}

QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ANGLED = re.compile(r"^\s*#\s*include\s+<([^>/.]+)")


def folder_of(path: str, folders) -> str | None:
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def within(path: str, folders) -> bool:
    return any(path == f or path.startswith(f + "/") for f in folders)


def breaks(root: pathlib.Path):
    """Yields one line for every include against the rules."""
    for file in sorted(root.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        rel = file.relative_to(root).as_posix()
        home = folder_of(rel, MAY_INCLUDE)
        if home is None:
            continue
        allowed = MAY_INCLUDE[home] + [home]
        for number, line in enumerate(file.read_text(errors="replace")
                                      .splitlines(), 1):
            quoted = QUOTED.match(line)
            if quoted:
                target = quoted.group(1)
                if "/" in target and not within(target, allowed):
                    yield f"{rel}:{number}: {home} may not include {target}"
            angled = ANGLED.match(line)
            if angled:
                for prefix, owners in OUTSIDE_LIBRARIES.items():
                    if angled.group(1).startswith(prefix) and \
                            not within(home, owners):
                        yield (f"{rel}:{number}: only {', '.join(owners)} "
                               f"may include <{angled.group(1)}...>")


# Includes against the layers that the rules must catch, and some that they
# must let pass: (file, included, caught)
RULE_CASES = [
    ("pc/video/x.cpp", '"program/state/state.h"', True),
    ("program/state/x.h", '"program/views/views.h"', True),
    ("program/intake/x.cpp", '"program/panel/panel.h"', True),
    ("program/views/x.cpp", '"program/commands/commands.h"', True),
    ("program/bgi_output/x.cpp", '"program/bios_output/font.h"', True),
    ("program/flow/x.cpp", '"support/utf8.h"', True),
    ("host/common/x.cpp", '"host/native/run_host.h"', True),
    ("support/x.cpp", '"pc/machine/machine.h"', True),
    ("support/x.cpp", '"host/common/key_names.h"', True),
    ("picture_files/x.cpp", '"host/common/screen_words.h"', True),
    ("picture_files/x.cpp", '"support/outcome.h"', False),
    ("archive/x.cpp", '"host/common/kind_note.h"', True),
    ("archive/x.cpp", '"host/native/host_options.h"', True),
    ("archive/x.cpp", '"picture_files/png_encode.h"', False),
    ("host/web/x.cpp", '"picture_files/png_encode.h"', True),
    ("host/displays/terminal/x.cpp", '"host/displays/window/sdl_keymap.h"',
     True),
    ("host/web/x.cpp", '"host/native/host_main.h"', True),
    ("host/native/x.cpp", '"program/flow/flow.h"', True),
    ("host/native/x.cpp", '"testkit/test_pc.h"', True),
    ("host/native/x.cpp", "<SDL2/SDL.h>", True),
    ("program/views/x.cpp", "<chafa.h>", True),
    ("host/displays/window/x.cpp", "<SDL2/SDL.h>", False),
    ("host/native/x.cpp", '"host/displays/terminal/terminal_display.h"',
     False),
    ("program/commands/x.cpp", '"program/views/views.h"', False),
    ("program/commands/x.cpp", '"program/intake/picture_geometry.h"', False),
    ("program/commands/x.cpp", '"program/intake/intake.h"', True),
    ("tools/x.cpp", '"program/intake/picture_geometry.h"', False),
    ("tools/x.cpp", '"program/state/state.h"', True),
    ("tools/x.cpp", '"testkit/png_read.h"', False),
    ("tools/x.cpp", '"testkit/test_pc.h"', True),
    ("apps/x.cpp", '"program/flow/flow.h"', False),
]


def rules_fire() -> list[str]:
    """The rule cases that the rules judge wrongly."""
    import tempfile
    wrong = []
    for file, included, caught in RULE_CASES:
        with tempfile.TemporaryDirectory() as tmp:
            path = pathlib.Path(tmp, file)
            path.parent.mkdir(parents=True)
            path.write_text(f"#include {included}\n")
            if bool(list(breaks(pathlib.Path(tmp)))) != caught:
                wrong.append(f"{file} including {included}: "
                             f"{'not caught' if caught else 'refused'}")
    return wrong


def main() -> int:
    wrong = rules_fire()
    for line in wrong:
        print("rule case judged wrongly:", line)
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                        pathlib.Path(__file__).resolve().parent.parent)
    found = list(breaks(root.resolve()))
    for line in found:
        print(line)
    return 1 if found or wrong else 0


if __name__ == "__main__":
    sys.exit(main())
