#!/usr/bin/env python3
"""How the programs' new files are born, seen from the outside.

- Modes: under strace, every file that `ccdpic5 --export-force` and
  `ccdpic export --force` create for a target of mode 600, and that
  `ccdpic5 --snapshot` creates, is created with no bit for the group or
  others and never widened past the target's mode; with files of no name
  (O_TMPFILE) and where the file system refuses them (the shim), when the
  file is born under a hidden name of 16 random hexadecimal digits, created
  exclusively with mode 600, another in each run.
- A file system with neither files of no name nor hard links, as FAT: a
  vfat image mounted by the test where root, mkfs.vfat and loop devices
  allow it, and the shim refusing O_TMPFILE and link(2) in any case.
  Exports, a refused existing file and a snapshot series work as anywhere.
- Names planted at the old predictable temporary names, .NAME.PID.N.tmp,
  for the next 400 process ids: the exports go through and the planted
  files stay as they were.

Usage: file_creation_test.py BUILD_DIR SHIM. Exit 77 (skipped) when
ccdpic5 or ccdpic is not built."""

import contextlib
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import fail, failures  # noqa: E402
from refusing_shim import refusing  # noqa: E402
from written_files import hidden_files, is_png, read  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HIDDEN = re.compile(r"^\.[^/]{0,32}\.[0-9a-f]{16}\.tmp$")
CREATING = re.compile(r"\b(?:open|openat|creat)\((?:\w+, )?\"([^\"]*)\", "
                      r"([A-Z_|]+), (0[0-7]*)")
CHMOD = re.compile(r"\bfchmod(?:at)?\((?:\w+, )?(?:\"[^\"]*\", )?\d*,? ?"
                   r"(0[0-7]*)")

def report(what, problems):
    if problems:
        fail(f"{what}: " + "; ".join(problems))
    else:
        print(f"ok: {what}")


def mode_of(path):
    return stat.S_IMODE(os.lstat(path).st_mode)


class Programs:
    def __init__(self, build, shim, work):
        self.build = build
        self.shim = shim
        self.picture = os.path.join(work, "im920305")
        self.config = os.path.join(REPO, "samples", "special.cfg")
        shutil.copy(os.path.join(REPO, "samples", "im920305"), self.picture)
        self.strace = shutil.which("strace")

    def command(self, program, words):
        if program == "ccdpic5":
            return [os.path.join(self.build, "ccdpic5"), "--display=headless",
                    *words, "--", self.picture]
        return [os.path.join(self.build, "ccdpic"), *words, self.picture]

    def run(self, program, words, cwd, refuse="", trace=None):
        """Runs it with umask 022; its status and standard error. trace:
        a file for strace's account of the calls that create files."""
        command = self.command(program, words)
        if trace:
            command = [self.strace, "-f", "-qq", "-o", trace, "-e",
                       "trace=open,openat,creat,fchmod,fchmodat"] + command
        done = subprocess.run(command, cwd=cwd,
                              env=refusing(os.environ, self.shim, refuse),
                              stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=60,
                              preexec_fn=lambda: os.umask(0o022))
        return done.returncode, done.stderr.decode(errors="replace")


def traced_calls(trace):
    """The files created (name, flags, mode) and the modes given."""
    created, given = [], []
    with open(trace) as f:
        for line in f:
            found = CREATING.search(line)
            if found and ("O_CREAT" in found.group(2) or
                          "O_TMPFILE" in found.group(2) or "creat(" in line):
                created.append((found.group(1), found.group(2),
                                int(found.group(3), 8)))
            found = CHMOD.search(line)
            if found:
                given.append(int(found.group(1), 8))
    return created, given


# ------------------------------------------------------------ the modes

def private_export(folder):
    path = os.path.join(folder, "im920305.png")
    with open(path, "wb") as f:
        f.write(b"the user's own private picture\n")
    os.chmod(path, 0o600)
    return path


# What is run, how its place is made, the files it must leave and the
# mode they must have.
MODE_CASES = [
    ("ccdpic5 --export-force over a file of mode 600", "ccdpic5",
     ["--export=im920305.png", "--export-force"], private_export,
     ["im920305.png"], 0o600),
    ("ccdpic export --force over a file of mode 600", "ccdpic",
     ["export", "--force", "--to=."], private_export, ["im920305.png"],
     0o600),
    ("ccdpic5 --snapshot", "ccdpic5", ["--snapshot=shots", "--keys=F6,F7"],
     None, ["shots/000.png", "shots/001.png"], 0o644),
]


def creation_modes(programs, work):
    if programs.strace is None:
        print("note: strace is not installed; the modes files are born with "
              "are not seen")
        return
    hidden_seen = {}
    for nameless in (True, False):
        way = "files of no name" if nameless else "without O_TMPFILE"
        for what, program, words, place, results, wanted in MODE_CASES:
            folder = tempfile.mkdtemp(dir=work)
            shutil.copy(programs.config, folder)
            if place:
                place(folder)
            trace = os.path.join(work, "trace")
            status, errors = programs.run(
                program, words, folder, "" if nameless else "tmpfile", trace)
            created, given = traced_calls(trace)
            problems = []
            if status not in (0, 1):
                problems.append(f"status {status}: {errors[:200]!r}")
            mine = [c for c in created if not c[0].startswith("/")]
            wide = [c for c in mine if c[2] & 0o077]
            if wide:
                problems.append(f"created with bits for others: {wide[:2]}")
            if [m for m in given if m & ~wanted & 0o777]:
                problems.append(f"modes given past {wanted:o}: {given}")
            if nameless and not [c for c in mine if "O_TMPFILE" in c[1]]:
                problems.append(f"no file of no name among {mine[:3]}")
            if not nameless:
                names = [os.path.basename(c[0]) for c in mine
                         if "O_EXCL" in c[1]]
                if not names or not all(HIDDEN.match(n) for n in names):
                    problems.append(f"hidden names not random: {names[:3]}")
                if hidden_seen.keys() & set(names):
                    problems.append("a hidden name came again")
                hidden_seen.update(dict.fromkeys(names))
            for result in results:
                path = os.path.join(folder, result)
                if not is_png(path) or mode_of(path) != wanted:
                    problems.append(f"{result}: no PNG of mode {wanted:o}")
            if hidden_files(folder):
                problems.append(f"left {hidden_files(folder)}")
            report(f"{what}, {way}: born with no bit for others", problems)


# ------------------------------------------------------- like FAT

@contextlib.contextmanager
def vfat(work):
    """A vfat file system of its own mounted in work; None and the reason
    where that cannot be done."""
    if os.geteuid() != 0 or shutil.which("mkfs.vfat") is None:
        yield None, "it needs root and mkfs.vfat"
        return
    image = os.path.join(work, "vfat.img")
    where = tempfile.mkdtemp(dir=work)
    with open(image, "wb") as f:
        f.truncate(16 << 20)
    made = subprocess.run(["mkfs.vfat", image], capture_output=True)
    mounted = made.returncode == 0 and subprocess.run(
        ["mount", "-t", "vfat", "-o", "loop", image, where],
        capture_output=True)
    if not mounted or mounted.returncode != 0:
        reason = (mounted.stderr if mounted else made.stderr).decode(
            errors="replace").strip().splitlines()
        yield None, reason[0] if reason else "mounting failed"
        return
    try:
        yield where, None
    finally:
        subprocess.run(["umount", where])


def like_fat(programs, where, refuse, what):
    """Exports, a refused existing one and a snapshot series in where."""
    problems = []
    folder = tempfile.mkdtemp(dir=where)
    status, errors = programs.run("ccdpic", ["export", "--to=."], folder,
                                  refuse)
    export = os.path.join(folder, "im920305.png")
    if status != 0 or not is_png(export):
        problems.append(f"an export: status {status}, {errors[:200]!r}")
    else:
        before = read(export)
        status, errors = programs.run("ccdpic", ["export", "--to=."], folder,
                                      refuse)
        if status != 1 or "exists" not in errors or read(export) != before:
            problems.append(f"an existing export: status {status}, "
                            f"{errors[:200]!r}")
    # A name as long as FAT allows: claimed under its own name first.
    for name in ("new.png", "p" * 246 + ".png"):
        status, errors = programs.run("ccdpic5", [f"--export={name}"], folder,
                                      refuse)
        if status != 1 or not is_png(os.path.join(folder, name)):
            problems.append(f"ccdpic5 --export={name[:12]}: status {status}, "
                            f"{errors[:200]!r}")
    shutil.copy(programs.config, folder)
    status, errors = programs.run(
        "ccdpic5", ["--snapshot=shots", "--keys=F6,F7,F8"], folder, refuse)
    shots = os.path.join(folder, "shots")
    names = sorted(os.listdir(shots)) if os.path.isdir(shots) else []
    if status != 1 or len(names) < 3 or \
            names != [f"{i:03}.png" for i in range(len(names))] or \
            not all(is_png(os.path.join(shots, n)) for n in names):
        problems.append(f"a series: status {status}, {names}, "
                        f"{errors[:200]!r}")
    for place in (folder, shots):
        if os.path.isdir(place) and hidden_files(place):
            problems.append(f"left {hidden_files(place)}")
    report(f"{what}: exports, a kept file and a series", problems)


def fat_rows(programs, work):
    like_fat(programs, work, "tmpfile,link",
             "no files of no name nor hard links (the shim)")
    with vfat(work) as (where, reason):
        if where is None:
            print(f"note: no vfat file system of its own: {reason}")
        else:
            like_fat(programs, where, "", "a vfat file system")


# ------------------------------------------------------- planted names

def planted(folder, name, pids):
    """Files at the old names of name's temporary file for each pid."""
    paths = []
    for pid in pids:
        for n in range(100):
            path = os.path.join(folder, f".{name}.{pid}.{n}.tmp")
            with open(path, "wb") as f:
                f.write(b"planted")
            paths.append(path)
    return paths


def next_pids(count):
    with open("/proc/sys/kernel/ns_last_pid") as f:
        last = int(f.read())
    with open("/proc/sys/kernel/pid_max") as f:
        most = int(f.read())
    return [(last + k) % most for k in range(1, count + 1)]


def planted_names(programs, work):
    if not os.path.exists("/proc/sys/kernel/ns_last_pid"):
        print("note: the next process ids are not known here")
        return
    for refuse in ("", "tmpfile"):
        way = "without O_TMPFILE" if refuse else "files of no name"
        folder = tempfile.mkdtemp(dir=work)
        # Each run forks its own process: the ids of the next 400.
        plants = planted(folder, "im920305.png", next_pids(400)) + \
            planted(folder, "out.png", next_pids(400))
        problems = []
        status, errors = programs.run("ccdpic", ["export", "--to=."], folder,
                                      refuse)
        if status != 0 or not is_png(os.path.join(folder, "im920305.png")):
            problems.append(f"ccdpic export: status {status}, "
                            f"{errors[:200]!r}")
        status, errors = programs.run("ccdpic5", ["--export=out.png"], folder,
                                      refuse)
        if status != 1 or not is_png(os.path.join(folder, "out.png")):
            problems.append(f"ccdpic5 --export: status {status}, "
                            f"{errors[:200]!r}")
        touched = [p for p in plants
                   if not os.path.isfile(p) or read(p) != b"planted"]
        if touched:
            problems.append(f"{len(touched)} planted files changed")
        left = set(hidden_files(folder)) - {os.path.basename(p) for p in plants}
        if left:
            problems.append(f"left {sorted(left)[:3]}")
        report(f"{len(plants)} names planted at the old temporary names, "
               f"{way}: the exports went through", problems)


def main():
    build = os.path.abspath(sys.argv[1])
    shim = os.path.abspath(sys.argv[2])
    for program in ("ccdpic5", "ccdpic"):
        if not os.access(os.path.join(build, program), os.X_OK):
            print(f"SKIP: {program} is not built")
            return 77
    work = tempfile.mkdtemp(prefix="ccd-creation-")
    os.chmod(work, 0o755)
    try:
        programs = Programs(build, shim, work)
        creation_modes(programs, work)
        fat_rows(programs, work)
        planted_names(programs, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        return 1
    print("PASS: every new file was born private and found its name")
    return 0


if __name__ == "__main__":
    sys.exit(main())
