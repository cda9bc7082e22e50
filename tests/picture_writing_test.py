#!/usr/bin/env python3
"""Where exports and snapshots write, on a real file system: a table of
targets (links of the user's and of someone else's, devices, pipes with
and without a reader, a directory, a full and a read-only file system, a
long name, a file of mode 600, standard output); a second process that
flips the target between a pipe and a link to a sentinel file while
exports and snapshots run, which must never change the sentinel; the
ending signals during an export and a series, which must leave no hidden
file; and two runs on one snapshot directory, of which one keeps its
whole series and the other ends with status 2.

Cases that need a second user (links that belong to someone else, the
flipping process) run as root only, with the user nobody or user ids no
account uses (tests/other_users.py); as any other user they are skipped
with a note. Among them: a folder link planted by another user in a
sticky folder, which --export and --snapshot refuse before anything of
the victim's changes. A folder of mode 555 is tried as a user it keeps
out: the one running the test, or another user when that is root. The file systems of their own (full,
read-only) are tmpfs mounts, made only where mounting works.

Usage: picture_writing_test.py BUILD_DIR. Exit 77 (skipped) when ccdpic5
is not built."""

import contextlib
import os
import pwd
import random
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import fail, failures  # noqa: E402
from other_users import (as_user, cannot_run, spare_uids, tree,  # noqa: E402
                         victim_and_planter)
from written_files import (PNG_SIGNATURE, hidden_files, is_png,  # noqa: E402
                           read)

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXISTS = "the file exists (--export-force replaces it)"
LINK_REFUSED = "the link 'out' belongs to someone else and is not followed"


def other_user():
    """The uid and gid of a second user, as root only: None otherwise."""
    if os.geteuid() != 0:
        return None
    try:
        entry = pwd.getpwnam("nobody")
        return entry.pw_uid, entry.pw_gid
    except KeyError:
        return 65534, 65534


class Runner:
    """Runs ccdpic5 in a directory of the work directory, which holds the
    picture: a short name, so that its kind is told as for a bare name."""

    def __init__(self, build, work):
        self.program = os.path.join(build, "ccdpic5")
        self.config = os.path.join(REPO, "samples", "special.cfg")
        shutil.copy(os.path.join(REPO, "samples", "im920305"), work)
        self.picture = "../im920305"

    def run(self, options, cwd, stdout=subprocess.DEVNULL, timeout=20,
            picture=None, **popen):
        """Runs ccdpic5 headless; its status, standard output and standard
        error. popen: more of subprocess.run's arguments (a user to run as,
        descriptors to pass on)."""
        done = subprocess.run(
            [self.program, "--display=headless", *options, "--",
             picture or self.picture],
            cwd=cwd, stdout=stdout, stderr=subprocess.PIPE,
            timeout=timeout, **popen)
        return done.returncode, done.stdout, done.stderr.decode(
            errors="replace")

    def start(self, options, cwd, picture=None):
        # No core file when SIGQUIT ends it.
        return subprocess.Popen(
            [self.program, "--display=headless", *options, "--",
             picture or self.picture],
            cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_CORE,
                                                  (0, 0)))


def png_title(path):
    """The Title text of a PNG file, None when it has none."""
    data = read(path)
    at = len(PNG_SIGNATURE)
    while at + 8 <= len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"tEXt" and body.startswith(b"Title\0"):
            return body[6:].decode("latin-1")
        at += 12 + length
    return None


@contextlib.contextmanager
def tmpfs(work, size_kb, read_only=False):
    """A tmpfs of its own in work, or None where mounting does not work."""
    where = tempfile.mkdtemp(dir=work)
    options = f"size={size_kb}k" + (",ro" if read_only else "")
    mounted = subprocess.run(
        ["mount", "-t", "tmpfs", "-o", options, "tmpfs", where],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    try:
        yield where if mounted else None
    finally:
        if mounted:
            subprocess.run(["umount", where])
        os.rmdir(where)


# ------------------------------------------------------------ the table
#
# Each case: a name, how to make the place (returns the --export value),
# whether --export-force is given, the status wanted, a part of the
# message wanted on stderr (None: no message about the export), and a
# check of what the place holds afterwards (returns an error text or
# None).

SENTINEL = b"the user's own file\n"


def with_sentinel(d):
    path = os.path.join(d, "sentinel")
    with open(path, "wb") as f:
        f.write(SENTINEL)
    os.chmod(path, 0o600)
    return path


def sentinel_kept(d):
    return None if read(os.path.join(d, "sentinel")) == SENTINEL else \
        "the sentinel file changed"


def place_new(d):
    return "new.png"


def check_new(d):
    return None if is_png(os.path.join(d, "new.png")) else "no PNG"


def place_existing(d):
    with_sentinel(d)
    return "sentinel"


def place_mode_600(d):
    with_sentinel(d)
    return "sentinel"


def check_mode_600(d):
    path = os.path.join(d, "sentinel")
    if not is_png(path):
        return "not replaced"
    mode = stat.S_IMODE(os.stat(path).st_mode)
    return None if mode == 0o600 else f"mode {mode:o}, not 600"


def place_own_link(d):
    with_sentinel(d)
    os.symlink("sentinel", os.path.join(d, "link.png"))
    return "link.png"


def check_written_through(d):
    if not os.path.islink(os.path.join(d, "link.png")):
        return "the link was replaced"
    return None if is_png(os.path.join(d, "sentinel")) else \
        "its file holds no PNG"


def place_link_to_null(d):
    os.symlink("/dev/null", os.path.join(d, "null.png"))
    return "null.png"


def check_null(d):
    if os.readlink(os.path.join(d, "null.png")) != "/dev/null":
        return "the link changed"
    return None if stat.S_ISCHR(os.stat("/dev/null").st_mode) else \
        "/dev/null is no device"


def place_dangling(d):
    os.symlink("nowhere/at-all.png", os.path.join(d, "dangling.png"))
    return "dangling.png"


def check_dangling_replaced(d):
    path = os.path.join(d, "dangling.png")
    if os.path.islink(path) or not is_png(path):
        return "the link was not replaced by the picture"
    return None if not os.path.exists(os.path.join(d, "nowhere")) else \
        "written where the link leads"


def check_dangling_kept(d):
    return None if os.path.islink(os.path.join(d, "dangling.png")) else \
        "the link went"


def place_chain(d):
    with_sentinel(d)
    os.symlink("sentinel", os.path.join(d, "second.png"))
    os.symlink("second.png", os.path.join(d, "first.png"))
    return "first.png"


def check_chain(d):
    if not all(os.path.islink(os.path.join(d, n))
               for n in ("first.png", "second.png")):
        return "a link was replaced"
    return None if is_png(os.path.join(d, "sentinel")) else \
        "the file at the end of the chain holds no PNG"


def place_relative_link(d):
    # The link's text names sub/sentinel from the link's directory, the
    # other sentinel from the working directory.
    with_sentinel(d)
    sub = os.path.join(d, "sub")
    os.mkdir(sub)
    with_sentinel(sub)
    os.symlink("sentinel", os.path.join(sub, "rel.png"))
    return "sub/rel.png"


def check_relative_link(d):
    if not is_png(os.path.join(d, "sub", "sentinel")):
        return "the file beside the link holds no PNG"
    return sentinel_kept(d)


def place_folder_chain(d):
    os.mkdir(os.path.join(d, "real"))
    os.symlink("real", os.path.join(d, "second"))
    os.symlink("second", os.path.join(d, "first"))
    return "first/out.png"


def check_folder_chain(d):
    if not all(os.path.islink(os.path.join(d, n)) for n in ("first", "second")):
        return "a folder link was replaced"
    return None if is_png(os.path.join(d, "real", "out.png")) else \
        "no PNG in the folder at the end of the chain"


def place_relative_folder_link(d):
    # sub/lf names sub/real from its own folder, the empty real from the
    # working directory.
    os.makedirs(os.path.join(d, "sub", "real"))
    os.mkdir(os.path.join(d, "real"))
    os.symlink("real", os.path.join(d, "sub", "lf"))
    return "sub/lf/out.png"


def check_relative_folder_link(d):
    if os.listdir(os.path.join(d, "real")):
        return "written into the folder of the working directory's name"
    return None if is_png(os.path.join(d, "sub", "real", "out.png")) else \
        "no PNG in the folder beside the link"


def place_links(count):
    """A chain of count links to a file: half of them folder links on the
    way (f0 -> f1 -> ... -> real), the rest links of the last name
    (n0 -> ... -> sentinel), all counted against one limit."""
    def place(d):
        real = os.path.join(d, "real")
        os.mkdir(real)
        with_sentinel(real)
        on_the_way = count // 2
        for i in range(on_the_way):
            following = f"f{i + 1}" if i + 1 < on_the_way else "real"
            os.symlink(following, os.path.join(d, f"f{i}"))
        last = count - on_the_way
        for i in range(last):
            following = f"n{i + 1}" if i + 1 < last else "sentinel"
            os.symlink(following, os.path.join(real, f"n{i}"))
        return "f0/n0"
    return place


def check_links_followed(d):
    return None if is_png(os.path.join(d, "real", "sentinel")) else \
        "the file at the end of the links holds no PNG"


def check_links_not_followed(d):
    return sentinel_kept(os.path.join(d, "real"))


def place_hard_link(d):
    with_sentinel(d)
    os.link(os.path.join(d, "sentinel"), os.path.join(d, "hard.png"))
    return "hard.png"


def check_hard_link(d):
    if not is_png(os.path.join(d, "hard.png")):
        return "not replaced"
    return sentinel_kept(d)


def place_fifo(d):
    os.mkfifo(os.path.join(d, "pipe.png"))
    return "pipe.png"


def check_fifo(d):
    return None if stat.S_ISFIFO(os.lstat(os.path.join(d, "pipe.png"))
                                 .st_mode) else "the pipe was replaced"


def place_directory(d):
    os.mkdir(os.path.join(d, "folder"))
    return "folder"


def check_directory(d):
    return None if not os.listdir(os.path.join(d, "folder")) else \
        "written into the directory"


def place_long_name(d):
    return "p" * 246 + ".png"


def check_long_name(d):
    return None if is_png(os.path.join(d, "p" * 246 + ".png")) else "no PNG"


def place_locked(d):
    os.mkdir(os.path.join(d, "locked"))
    os.chmod(os.path.join(d, "locked"), 0o555)
    return "locked/out.png"


def check_locked(d):
    return None if not os.listdir(os.path.join(d, "locked")) else \
        "something was written"


def nothing_to_check(d):
    return None


def writing_table(runner, work):
    cases = [
        ("a new name", place_new, False, 1, None, check_new),
        ("an existing file", place_existing, False, 2, EXISTS, sentinel_kept),
        ("a file of mode 600, forced", place_mode_600, True, 1, None,
         check_mode_600),
        ("the user's link to a file, forced", place_own_link, True, 1, None,
         check_written_through),
        ("the user's link, not forced", place_own_link, False, 2, EXISTS,
         sentinel_kept),
        ("a link to /dev/null, forced", place_link_to_null, True, 1, None,
         check_null),
        ("a dangling link, forced", place_dangling, True, 1, None,
         check_dangling_replaced),
        ("a dangling link, not forced", place_dangling, False, 2, EXISTS,
         check_dangling_kept),
        ("a hard link, forced", place_hard_link, True, 1, None,
         check_hard_link),
        ("a pipe without a reader, forced", place_fifo, True, 2,
         "no one reads the pipe", check_fifo),
        ("a pipe, not forced", place_fifo, False, 2, EXISTS, check_fifo),
        ("a chain of two links, forced", place_chain, True, 1, None,
         check_chain),
        ("a link's relative text, forced", place_relative_link, True, 1,
         None, check_relative_link),
        ("a folder through a chain of two links", place_folder_chain, False,
         1, None, check_folder_chain),
        ("a folder link's relative text", place_relative_folder_link, False,
         1, None, check_relative_folder_link),
        ("a folder through /proc/self/cwd",
         lambda d: "/proc/self/cwd/new.png", False, 1, None, check_new),
        ("40 links on the way and of the name, forced", place_links(40), True,
         1, None, check_links_followed),
        ("41 links on the way and of the name, forced", place_links(41), True,
         2, "Too many levels of symbolic links", check_links_not_followed),
        ("a directory, forced", place_directory, True, 2, "Is a directory",
         check_directory),
        ("/dev/full, forced", lambda d: "/dev/full", True, 2,
         "No space left on device", nothing_to_check),
        ("a name of 250 characters", place_long_name, False, 1, None,
         check_long_name),
    ]
    for what, place, force, status_wanted, message, check in cases:
        d = tempfile.mkdtemp(dir=work)
        target = place(d)
        options = [f"--export={target}"] + (["--export-force"] if force
                                            else [])
        started = time.monotonic()
        status, _, errors = runner.run(options, d)
        took = time.monotonic() - started
        report = []
        if status != status_wanted:
            report.append(f"status {status}, wanted {status_wanted}")
        if message and message not in errors:
            report.append(f"no message '{message}': {errors!r}")
        if not message and "export" in errors:
            report.append(f"a message: {errors!r}")
        problem = check(d)
        if problem:
            report.append(problem)
        if hidden_files(d):
            report.append(f"left behind: {hidden_files(d)}")
        if took > 10:
            report.append(f"took {took:.1f} s")
        if report:
            fail(f"{what}: " + "; ".join(report))
        else:
            print(f"ok: {what}")


def pipe_with_reader(runner, work):
    d = tempfile.mkdtemp(dir=work)
    fifo = os.path.join(d, "pipe.png")
    os.mkfifo(fifo)
    reader = subprocess.Popen(["cat", fifo], stdout=subprocess.PIPE)
    time.sleep(0.2)  # the reader opens the pipe
    status, _, errors = runner.run([f"--export={fifo}", "--export-force"], d)
    got = reader.communicate(timeout=20)[0]
    status_file, _, _ = runner.run(["--export=file.png"], d)
    if status != 1 or errors.count("export") or \
            got != read(os.path.join(d, "file.png")):
        fail(f"a pipe with a reader: status {status}, {len(got)} bytes read,"
             f" {errors!r}")
    else:
        print("ok: a pipe with a reader gets the PNG")
    # Not forced, a pipe is kept as any file there is: not a byte goes in.
    d = tempfile.mkdtemp(dir=work)
    fifo = os.path.join(d, "pipe.png")
    os.mkfifo(fifo)
    reader = subprocess.Popen(["cat", fifo], stdout=subprocess.PIPE)
    time.sleep(0.2)
    status, _, errors = runner.run([f"--export={fifo}"], d)
    with contextlib.suppress(OSError):  # the reader's end, when it waits
        os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))
    got = reader.communicate(timeout=20)[0]
    if status != 2 or EXISTS not in errors or got:
        fail(f"a pipe with a reader, not forced: status {status}, "
             f"{len(got)} bytes read, {errors!r}")
    else:
        print("ok: a pipe with a reader, not forced, gets nothing")


def unwritable_folder(runner, work):
    """A folder that takes no file is found before the run: no text screen,
    status 2, nothing in the folder. Root is kept out by no mode, so as
    root the run is made as another user."""
    uid = None
    if os.geteuid() == 0:
        uid = spare_uids(1)[0]
        reason = cannot_run(runner.program, uid)
        if reason:
            print(f"note: {reason}; the folder of mode 555 is not tried")
            return
    d = tempfile.mkdtemp(dir=work)
    target = place_locked(d)
    popen = {}
    if uid is not None:
        for path in (d, os.path.join(d, "locked")):
            os.chown(path, uid, uid)
        popen["preexec_fn"] = as_user(uid)
    status, out, errors = runner.run([f"--export={target}", "--export-force"],
                                     d, stdout=subprocess.PIPE, **popen)
    problem = check_locked(d)
    if status != 2 or "Permission denied" not in errors or out or problem:
        fail(f"a folder of mode 555: status {status}, {len(out)} bytes of "
             f"text screen, {errors!r}, {problem}")
    else:
        print("ok: a folder of mode 555 is refused before the run" +
              (f", as user {uid}" if uid is not None else ""))


def standard_output(runner, work):
    d = tempfile.mkdtemp(dir=work)
    runner.run(["--export=file.png"], d)
    wanted = read(os.path.join(d, "file.png"))
    status, png, errors = runner.run(["--export=-"], d,
                                     stdout=subprocess.PIPE)
    if status != 1 or png != wanted or "CCD" not in errors:
        fail(f"'-': status {status}, {len(png)} bytes on standard output, "
             f"the text screen not on standard error: {errors[:80]!r}")
    else:
        print("ok: '-' gives the PNG alone, the text screen on stderr")
    # /dev/stdout into a file: written through the link (root's, in /dev)
    # into the file, the link itself stays.
    out_path = os.path.join(d, "redirected.png")
    with open(out_path, "wb") as out:
        status, _, errors = runner.run(
            ["--export=/dev/stdout", "--export-force"], d, stdout=out)
    if status != 1 or read(out_path) != wanted or \
            not os.path.islink("/dev/stdout"):
        fail(f"/dev/stdout > file: status {status}, {errors!r}")
    else:
        print("ok: /dev/stdout > file holds the PNG alone, the link stays")
    # A longer file the shell opened without cutting it (as 3<>file does),
    # named through /proc: written from its start and cut to the PNG.
    longer = os.path.join(d, "longer.png")
    with open(longer, "wb") as f:
        f.write(b"x" * (2 * len(wanted)))
    fd = os.open(longer, os.O_WRONLY)
    try:
        status, _, errors = runner.run(
            [f"--export=/proc/self/fd/{fd}", "--export-force"], d,
            pass_fds=(fd,))
    finally:
        os.close(fd)
    if status != 1 or read(longer) != wanted:
        fail(f"/proc/self/fd/N of a longer file: status {status}, "
             f"{len(read(longer))} bytes, {errors!r}")
    else:
        print("ok: a file reached through /proc holds the PNG alone")


def own_file_systems(runner, work):
    with tmpfs(work, 64) as full:
        if full is None:
            print("note: mounting does not work here; the full file system"
                  " is not tried")
            return
        status, _, errors = runner.run(["--export=out.png"], full)
        if status != 2 or "No space left on device" not in errors or \
                os.listdir(full):
            fail(f"a full file system: status {status}, {errors!r}, "
                 f"{os.listdir(full)}")
        else:
            print("ok: an export to a full file system fails and leaves "
                  "nothing")
    # Room for two snapshots of about 70 KB.
    with tmpfs(work, 180) as small:
        shutil.copy(runner.config, small)
        status, _, errors = runner.run(
            ["--snapshot=shots", "--keys=F6,F7,F8,F5"], small)
        names = sorted(os.listdir(os.path.join(small, "shots")))
        if status != 2 or errors.count("\n") != 1 or \
                "No space left on device; the series ends here" not in \
                errors or not names or hidden_files(
                    os.path.join(small, "shots")):
            fail(f"a series on a full file system: status {status}, "
                 f"{errors!r}, {names}")
        else:
            print(f"ok: a series on a file system that fills up ends with "
                  f"status 2 after {len(names)} snapshots")
    with tmpfs(work, 1024, read_only=True) as read_only:
        status, _, errors = runner.run(["--export=out.png"], read_only)
        if status != 2 or "Read-only file system" not in errors:
            fail(f"a read-only file system: status {status}, {errors!r}")
        else:
            print("ok: a read-only file system is refused before the run")


def someone_elses_links(runner, work):
    other = other_user()
    if other is None:
        print("note: not root, so the links of another user are not tried")
        return
    uid, gid = other
    # In a directory of the user's, a link of someone else is not
    # followed: forced, it is replaced as a link; not forced, it is kept.
    for force in (True, False):
        d = tempfile.mkdtemp(dir=work)
        with_sentinel(d)
        link = os.path.join(d, "theirs.png")
        os.symlink(os.path.join(d, "sentinel"), link)
        os.lchown(link, uid, gid)
        status, _, errors = runner.run(
            ["--export=theirs.png"] + (["--export-force"] if force else []),
            d)
        replaced = not os.path.islink(link) and is_png(link)
        what = "forced" if force else "not forced"
        if read(os.path.join(d, "sentinel")) != SENTINEL or \
                replaced != force or status != (1 if force else 2):
            fail(f"someone else's link, {what}: status {status}, "
                 f"{errors!r}")
        else:
            print(f"ok: someone else's link, {what}: never written through")
    # In a directory that belongs to the link's owner (one made in /tmp by
    # whoever planted the link), the link is not trusted either: forced, it
    # is replaced as a link and what it names stays as it was.
    d = tempfile.mkdtemp(dir=work)
    with_sentinel(d)
    shared = os.path.join(d, "shared")
    os.mkdir(shared)
    link = os.path.join(shared, "o.png")
    os.symlink(os.path.join(d, "sentinel"), link)
    os.lchown(link, uid, gid)
    os.chown(shared, uid, gid)
    status, _, errors = runner.run(
        ["--export=shared/o.png", "--export-force"], d)
    if status != 1 or read(os.path.join(d, "sentinel")) != SENTINEL or \
            os.path.islink(link) or not is_png(link):
        fail(f"the directory owner's link: status {status}, {errors!r}")
    else:
        print("ok: a link of the directory's owner is replaced, not followed")


def someone_elses_folder_links(runner, work):
    """A folder link that another user planted in a sticky folder open to
    all, leading to the victim's own pictures: as the folder of --export
    and as --snapshot (or on their way) it is refused before anything is
    written, and the victim's files stay as they were; the same link of
    the victim's own is followed."""
    users, note = victim_and_planter(runner.program)
    if users is None:
        print(note)
        return
    victim, planter = users
    home = tempfile.mkdtemp(dir=work)
    pictures = os.path.join(home, "pics")
    os.mkdir(pictures)
    with_sentinel(pictures)
    shutil.copy(runner.config, home)
    for path in (home, pictures, os.path.join(pictures, "sentinel"),
                 os.path.join(home, "special.cfg")):
        os.chown(path, victim, victim)
    shared = tempfile.mkdtemp(dir=work)
    os.chmod(shared, 0o1777)
    link = os.path.join(shared, "out")
    os.symlink(pictures, link)
    os.lchown(link, planter, planter)
    before = tree(pictures)
    cases = [
        ("--export into it", [f"--export={link}/sentinel", "--export-force"],
         "cannot export the picture"),
        ("--export below it", [f"--export={link}/new/x.png"],
         "cannot export the picture"),
        ("--snapshot", [f"--snapshot={link}", "--keys=F6,F7"],
         "option '--snapshot'"),
        ("--snapshot below it", [f"--snapshot={link}/shots", "--keys=F6,F7"],
         "option '--snapshot'"),
    ]
    for what, options, message in cases:
        status, out, errors = runner.run(options, home, stdout=subprocess.PIPE,
                                         preexec_fn=as_user(victim))
        if status != 2 or message not in errors or \
                LINK_REFUSED not in errors or out or tree(pictures) != before:
            fail(f"another user's folder link, {what}: status {status}, "
                 f"{errors!r}, the victim's files "
                 f"{'kept' if tree(pictures) == before else 'changed'}")
        else:
            print(f"ok: another user's folder link, {what}: refused, the "
                  f"victim's files kept")
    os.lchown(link, victim, victim)
    status, _, errors = runner.run(
        [f"--export={link}/sentinel", "--export-force", f"--snapshot={link}",
         "--keys=F6,F7"], home, preexec_fn=as_user(victim))
    if status != 1 or not is_png(os.path.join(pictures, "sentinel")) or \
            not os.path.exists(os.path.join(pictures, "000.png")):
        fail(f"the victim's own folder link: status {status}, {errors!r}")
    else:
        print("ok: the same folder link of the victim's own is followed")


# ------------------------------------------------------------ the race

def flip(path, sentinel, seconds):
    """In a child process, as the second user when there is one: turns the
    name into a pipe and into a link to the sentinel, over and over until
    the time is up; each change is one rename, so that the name is never
    missing."""
    pid = os.fork()
    if pid:
        return pid
    try:
        other = other_user()
        if other:
            os.setgid(other[1])
            os.setuid(other[0])
        spare = path + ".spare"
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for make in (os.mkfifo, lambda p: os.symlink(sentinel, p)):
                with contextlib.suppress(OSError):
                    make(spare)
                    os.rename(spare, path)
    finally:
        os._exit(0)


def race(runner, work, seconds=4.0):
    other = other_user()
    own = tempfile.mkdtemp(dir=work)
    os.chmod(own, 0o755)
    sentinel = with_sentinel(own)
    before = os.stat(sentinel)
    shared = tempfile.mkdtemp(dir=work)
    os.chmod(shared, 0o777)  # the user's, but others may write in it
    shutil.copy(runner.config, shared)
    os.chmod(os.path.join(shared, "special.cfg"), 0o644)
    os.makedirs(os.path.join(shared, "shots"), 0o777)
    os.chmod(os.path.join(shared, "shots"), 0o777)
    targets = ["out.png", "shots/000.png", "shots/001.png"]
    flippers = [flip(os.path.join(shared, t), sentinel, seconds)
                for t in targets]
    # The user's own links are followed, so without a second user only
    # the ways that never follow a link are tried.
    runs = [["--export=out.png"], ["--snapshot=shots", "--keys=F6,F7"]]
    if other:
        runs.append(["--export=out.png", "--export-force"])
    else:
        print("note: not root, so forced exports are not raced")
    count = 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        runner.run(runs[count % len(runs)], shared)
        count += 1
    for flipper in flippers:
        os.waitpid(flipper, 0)
    after = os.stat(sentinel)
    if read(sentinel) != SENTINEL or after.st_mtime_ns != before.st_mtime_ns \
            or after.st_ino != before.st_ino:
        fail(f"the race: the sentinel changed within {count} runs")
    else:
        print(f"ok: {count} runs in {seconds:.0f} s against a flipping "
              f"target never changed the sentinel")


# ------------------------------------------------------------ signals

def signals(runner, work, tries=12):
    keys = ",".join(["F6", "F7", "F8", "F5"] * 40)
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP,
                   signal.SIGQUIT):
        name = signal.Signals(number).name
        left = []
        for attempt in range(tries):
            d = tempfile.mkdtemp(dir=work)
            shutil.copy(runner.config, d)
            # The export first, then the series: the delays spread the
            # signal over both.
            run = runner.start([f"--export=out.png", "--snapshot=shots",
                                f"--keys={keys}"], d)
            time.sleep(random.uniform(0, 0.25) * attempt / tries)
            run.send_signal(number)
            run.communicate(timeout=20)
            left += hidden_files(d)
            if os.path.isdir(os.path.join(d, "shots")):
                left += hidden_files(os.path.join(d, "shots"))
        if left:
            fail(f"{name}: hidden files left: {left}")
        else:
            print(f"ok: {name} left no hidden file in {tries} runs")


# ------------------------------------------------------------ two runs

def two_series(runner, work, rounds=4):
    keys = ",".join(["F6", "F7", "F8", "F5"] * 15)
    alone = tempfile.mkdtemp(dir=work)
    shutil.copy(runner.config, alone)
    runner.run(["--snapshot=shots", f"--keys={keys}"], alone)
    whole = len(os.listdir(os.path.join(alone, "shots")))
    for round_number in range(rounds):
        d = tempfile.mkdtemp(dir=work)
        shutil.copy(runner.config, d)
        for name in ("im1", "im2"):
            shutil.copy(os.path.join(work, "im920305"), os.path.join(d, name))
        runs = [runner.start(["--snapshot=shots", f"--keys={keys}"], d,
                             picture=name) for name in ("im1", "im2")]
        ended = [(run.wait(timeout=60), run.stderr.read().decode())
                 for run in runs]
        shots = os.path.join(d, "shots")
        names = sorted(n for n in os.listdir(shots))
        titles = {png_title(os.path.join(shots, n)) for n in names}
        statuses = sorted(status for status, _ in ended)
        loser = [errors for status, errors in ended if status == 2]
        if statuses != [1, 2] or len(names) != whole or len(titles) != 1 or \
                not loser or "shots" not in loser[0]:
            fail(f"two series, round {round_number}: statuses {statuses}, "
                 f"{len(names)} files, titles {titles}, {ended}")
    if not [f for f in failures if f.startswith("two series")]:
        print(f"ok: two runs on one directory, {rounds} times: one whole "
              f"series, the other ended with status 2")


def main():
    build = os.path.abspath(sys.argv[1])
    if not os.access(os.path.join(build, "ccdpic5"), os.X_OK):
        print("SKIP: ccdpic5 is not built")
        return 77
    work = tempfile.mkdtemp(prefix="ccd-writing-")
    os.chmod(work, 0o755)
    try:
        runner = Runner(build, work)
        writing_table(runner, work)
        pipe_with_reader(runner, work)
        standard_output(runner, work)
        unwritable_folder(runner, work)
        own_file_systems(runner, work)
        someone_elses_links(runner, work)
        someone_elses_folder_links(runner, work)
        race(runner, work)
        signals(runner, work)
        two_series(runner, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        return 1
    print("PASS: every picture went where it should, and nowhere else")
    return 0


if __name__ == "__main__":
    sys.exit(main())
