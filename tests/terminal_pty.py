"""Runs a program on a pseudo-terminal of a given size and reads what it
writes there: the frames of --display=terminal --terminal=sixel, each one
sixel picture, and the other strings a terminal takes whole (kitty's and
iTerm2's images), each found once as it comes; waits end when what they
wait for has come or the program has ended. Also the sample folder the
terminal tests share, and the failure list of checks.py for them. Used by
the terminal tests, the README's commands and the latency benchmark; and
one run of a program with one of its streams on a terminal, for the
archive tool's tests."""

import contextlib
import fcntl
import os
import pty
import re
import select
import signal
import shutil
import struct
import subprocess
import tempfile
import termios
import time

from checks import fail, failures  # noqa: F401 (for the terminal tests)

def run_with_terminal(args, cwd, stream="stdout"):
    """Runs args to their end with stdout or stderr (stream) on a new
    pseudo-terminal and the other captured, or both on it ("both"); the
    run and every byte that reached the terminal."""
    master, slave = pty.openpty()
    if stream == "both":
        streams = {"stdout": slave, "stderr": slave}
    else:
        other = "stderr" if stream == "stdout" else "stdout"
        streams = {stream: slave, other: subprocess.PIPE}
    got = subprocess.run([os.fsencode(str(a)) if not isinstance(a, bytes)
                          else a for a in args], cwd=cwd, **streams)
    os.close(slave)
    seen = b""
    try:
        while chunk := os.read(master, 4096):
            seen += chunk
    except OSError:
        pass  # the terminal's other end is closed
    os.close(master)
    return got, seen


# What terminals send for the keys the tests type.
KEY_BYTES = {
    "F1": b"\x1bOP", "F2": b"\x1bOQ", "F3": b"\x1bOR", "F4": b"\x1bOS",
    "F5": b"\x1b[15~", "F6": b"\x1b[17~", "F7": b"\x1b[18~",
    "F8": b"\x1b[19~", "F9": b"\x1b[20~", "F10": b"\x1b[21~",
    "F12": b"\x1b[24~",
    "Up": b"\x1b[A", "Down": b"\x1b[B", "Right": b"\x1b[C", "Left": b"\x1b[D",
    "Home": b"\x1b[H", "End": b"\x1b[F", "Ins": b"\x1b[2~", "Del": b"\x1b[3~",
    "PgUp": b"\x1b[5~", "PgDn": b"\x1b[6~", "Minus": b"-", "AltX": b"\x1bx",
}


def skip_reason(build, tools, programs=("ccdpic5", "ccdpic4")):
    """Why a test of the built programs cannot run here: a tool missing
    from PATH or a program not built; None when it can."""
    for tool in tools:
        if shutil.which(tool) is None:
            return f"{tool} is missing"
    for name in programs:
        if not os.access(os.path.join(build, name), os.X_OK):
            return f"{name} is not built"
    return None


def sanitized(build):
    """Whether the build runs under the sanitizers."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as cache:
            return "CCD_SANITIZE:BOOL=ON" in cache.read()
    except OSError:
        return False


@contextlib.contextmanager
def samples_dir(prefix, names=("im920305", "special.cfg", "SVGA256.BGI")):
    """A fresh temporary directory holding copies of the named files of
    samples/, removed again at the end."""
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        for name in names:
            shutil.copy(os.path.join(repo, "samples", name), work)
        yield work
    finally:
        shutil.rmtree(work)


SIXEL = re.compile(rb"\x1bP[0-9;]*q.*?\x1b\\", re.S)
# The strings a terminal takes whole: DCS (sixels), APC (kitty's graphics)
# and OSC (iTerm2's images), each up to ST, an OSC also up to BEL.
STRING_START = re.compile(rb"\x1b[P_\]]")
DCS, OSC = ord("P"), ord("]")

# What fake terminals answer to the questions a run asks at its start:
# their device attributes (4: sixel graphics), whether they answer kitty's
# graphics query, and their sixel limit (XTSMGRAPHICS): a size, None for
# a failure status, or not there for a terminal that ignores the question.
# ANSWERING shows sixels and kitty images and tells no limit; SILENT
# answers nothing.
ANSWERING = {"attributes": b"?62;4;22", "kitty": True}
XTERM_VT340 = {"attributes": b"?63;1;2;4;6;9;15;16;22;28",
               "sixel_limit": (1000, 1000)}
XTERM_VT420 = {"attributes": b"?64;1;2;6;9;15;16;17;18;21;22;28",
               "sixel_limit": None}
SILENT = None
# The questions, asked when the terminal display opens, before it draws.
QUESTIONS = re.compile(
    rb"\x1b\[c|\x1b\[\?2;[14];0S|\x1b_Gi=31,[^\x1b]*\x1b\\")
QUESTIONS_WITHIN = 4096
# How often a wait looks again at what no output tells, such as a file.
POLL = 0.02


def answer_of(question, answers):
    """What a terminal of the given answers sends back to one question;
    None for no answer."""
    if question == b"\x1b[c":
        return b"\x1b[" + answers["attributes"] + b"c"
    if question.startswith(b"\x1b_G"):
        return b"\x1b_Gi=31;OK\x1b\\" if answers.get("kitty") else None
    if "sixel_limit" not in answers:
        return None
    limit = answers["sixel_limit"]
    if limit is None:
        return b"\x1b[?2;3;0S"
    return b"\x1b[?2;0;%d;%dS" % limit


class PtyRun:
    """The program on a pseudo-terminal of columns x rows cells of
    cell_w x cell_h pixels (or of the given pixel size, borders included,
    as some terminals tell it); its standard error goes to err_path or the
    descriptor err_fd if given, to the terminal too with err_fd="terminal",
    else where the caller's goes. It answers the run's questions as
    `answers` tells (see ANSWERING), while it is read."""

    def __init__(self, argv, cwd, columns=80, rows=31, cell_w=8, cell_h=16,
                 env=None, err_path=None, err_fd=None, pixels=None,
                 answers=ANSWERING):
        self.master, slave = pty.openpty()
        width, height = pixels or (columns * cell_w, rows * cell_h)
        size = struct.pack("HHHH", rows, columns, width, height)
        fcntl.ioctl(slave, termios.TIOCSWINSZ, size)
        self.cooked = termios.tcgetattr(slave)
        self.slave = slave  # kept open to read the modes after the run
        self.output = bytearray()
        self.strings = []  # (start, end) in output of each whole string
        self.frame_count = 0  # the whole DCS strings among them
        self.frame_times = []  # when each frame was complete
        self._open_string = None  # where a string not yet ended starts
        self._scanned = 0  # where to look for strings from
        self._found = {}  # bytes looked for: where to look again from
        self.answers = answers
        self._asked_up_to = 0  # where to look for questions from
        self._answered_all = False
        self.pid = os.fork()
        if self.pid == 0:
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1):
                os.dup2(slave, fd)
            if err_path is not None:
                err_fd = os.open(err_path,
                                 os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
            if err_fd == "terminal":
                err_fd = slave
            if err_fd is not None:
                os.dup2(err_fd, 2)
            # As a shell starts it: Python itself ignores SIGPIPE.
            signal.signal(signal.SIGPIPE, signal.SIG_DFL)
            os.chdir(cwd)
            os.execve(argv[0], argv, env if env is not None else os.environ)
        self.status = None
        self.usage = None
        # Readable when the program has ended: waits end on it at once.
        self._ended = os.pidfd_open(self.pid)

    def read_for(self, seconds):
        """Reads whatever comes within the given time."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not self._read_some(end - time.monotonic()) and \
                    self.finished():
                self._drain()  # nothing more can come
                return

    def _read_some(self, timeout):
        """Reads what has come, waiting up to timeout for something to
        come or for the program to end; False when nothing came."""
        ready, _, _ = select.select([self.master, self._ended], [], [],
                                    max(timeout, 0))
        if self.master not in ready:
            return False
        try:
            data = os.read(self.master, 1 << 16)
        except OSError:
            data = b""
        if not data:
            return False
        self._took(data)
        return True

    def _took(self, data):
        self.output += data
        self._scan_strings()
        self._answer()

    def _drain(self):
        """Reads all the ended program wrote: a read that does not wait
        first moves what the kernel still holds for the terminal."""
        flags = fcntl.fcntl(self.master, fcntl.F_GETFL)
        fcntl.fcntl(self.master, fcntl.F_SETFL, flags | os.O_NONBLOCK)
        try:
            while True:
                try:
                    data = os.read(self.master, 1 << 16)
                except (BlockingIOError, OSError):
                    return
                if not data:
                    return
                self._took(data)
        finally:
            fcntl.fcntl(self.master, fcntl.F_SETFL, flags)

    def _answer(self):
        """Answers each question once, in the order asked, up to the
        device attributes, which are asked last."""
        if self.answers is None or self._answered_all:
            return
        for question in QUESTIONS.finditer(self.output, self._asked_up_to,
                                           QUESTIONS_WITHIN):
            reply = answer_of(question.group(), self.answers)
            if reply:
                os.write(self.master, reply)
            self._asked_up_to = question.end()
            if question.group() == b"\x1b[c":
                self._answered_all = True
                return

    def _scan_strings(self):
        """Finds the strings completed in what came since the last scan,
        so that waiting for a frame costs what came, not all that did."""
        out = self.output
        while True:
            if self._open_string is None:
                begin = STRING_START.search(out, self._scanned)
                if begin is None:
                    # An ESC at the very end may begin one.
                    self._scanned = max(self._scanned, len(out) - 1)
                    return
                self._open_string = begin.start()
                self._scanned = begin.end()
                continue
            ends = [(found, len(terminator))
                    for terminator in self._terminators()
                    if (found := out.find(terminator, self._scanned)) >= 0]
            if not ends:
                self._scanned = max(self._scanned, len(out) - 1)
                return
            found, length = min(ends)
            self.strings.append((self._open_string, found + length))
            if out[self._open_string + 1] == DCS:
                self.frame_count += 1
                self.frame_times.append(time.monotonic())
            self._open_string = None
            self._scanned = found + length

    def _terminators(self):
        if self.output[self._open_string + 1] == OSC:
            return (b"\x1b\\", b"\a")
        return (b"\x1b\\",)

    def seen(self, needle):
        """Whether the output holds needle, looked for only in what came
        since the last look."""
        at = self._found.get(needle, 0)
        if at is not True:
            found = self.output.find(needle, at)
            self._found[needle] = True if found >= 0 else \
                max(0, len(self.output) - len(needle) + 1)
        return self._found[needle] is True

    def wait_for(self, predicate, timeout=30.0):
        """Reads until predicate(output) holds; False on time-out. A
        predicate on more than the output (a file) is looked at again
        every POLL seconds while nothing comes."""
        end = time.monotonic() + timeout
        while not predicate(self.output):
            if time.monotonic() > end:
                return False
            if not self._read_some(min(POLL, end - time.monotonic())):
                if self.finished():
                    self._drain()
                    return predicate(self.output)
        return True

    def resize(self, columns, rows, cell_w, cell_h):
        """A new terminal size; the kernel tells the program (SIGWINCH)."""
        size = struct.pack("HHHH", rows, columns, columns * cell_w,
                           rows * cell_h)
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, size)

    def type_all(self, keys):
        """All keys in one write, as a user typing ahead."""
        os.write(self.master, b"".join(KEY_BYTES[key] for key in keys))

    def frames(self):
        return SIXEL.findall(self.output)

    def type(self, key):
        os.write(self.master, KEY_BYTES[key])

    def finished(self):
        if self.status is None:
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid:
                self.status = status
                self.usage = usage  # its peak memory and times
        return self.status is not None

    def wait_end(self, timeout=30.0):
        """Reads until the program ends and then all it wrote; its exit
        status, None on time-out."""
        end = time.monotonic() + timeout
        while not self.finished():
            if time.monotonic() > end:
                return None
            self._read_some(end - time.monotonic())
        self._drain()
        return os.waitstatus_to_exitcode(self.status)

    def modes_now(self):
        return termios.tcgetattr(self.slave)

    def close(self):
        if not self.finished():
            os.kill(self.pid, 9)
            os.waitpid(self.pid, 0)
        os.close(self.master)
        os.close(self.slave)
        os.close(self._ended)
