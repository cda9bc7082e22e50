#!/usr/bin/env python3
"""ccdpic info --csv and --fields, and the file names in FITS headers.

For a table of odd files (every kind, short, long, 600 rows, no time stamp,
implausible time stamps, names with a comma, a quote, a newline, UTF-8, a
byte of no character set and a control byte), the CSV read back by
Python's csv module equals the JSON Lines field by field under the mapping
the man page gives: null as an empty field, numbers in decimal, booleans
as true and false, numbers joined by a space, report lines joined by LF,
texts with the name's own bytes (where JSON shows a byte that is no UTF-8
as the Latin-1 character of its value). --fields picks and orders the
fields of both forms; the command line's mistakes end with status 2. On a
terminal the CSV escapes control bytes. A FITS export of such a name keeps
its header printable ASCII, passes fitsverify, and astropy reads the name
back through its escapes.

Usage: tests/archive_info_forms_test.py BUILD_DIR
"""
import codecs
import csv
import io
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, failures  # noqa: E402
from terminal_pty import run_with_terminal  # noqa: E402
from archive_kit import make_picture, run_tool  # noqa: E402

BUILD = pathlib.Path(sys.argv[1]).resolve()
CCDPIC = BUILD / "ccdpic"
MAKE_SAMPLE = BUILD / "make_sample"
# astropy is Debian's package, for the system's own Python.
SYSTEM_PYTHON = "/usr/bin/python3"
GOOD = 351937

# name (bytes), kind the file is made as, length, time stamp
ODD_FILES = [
    (b"im920305", "im", GOOD, 699800865),
    (b"pic.act", "act", 352192, 714400000),
    (b"ccd99", "plain", GOOD, None),                   # no stamp
    (b"im_short", "im", 1000, 699800865),              # no bar
    (b"im_tiny", "im", 5, 699800865),                  # ends before the stamp
    (b"long_plain", "plain", 360000, None),
    (b"rows600", "plain", 37 + 366344 + 100, None),     # ends the run
    (b"im_zero", "im", GOOD, 0),                       # implausible
    (b"im_far", "im", GOOD, 0xFFFFFFFF),               # implausible
    (b"im,comma", "im", GOOD, 699800865),
    (b'im"quote', "im", GOOD, 699800865),
    (b"im\nnewline", "im", GOOD, 699800865),
    (b"im\xc3\xa9t\xc3\xa9", "im", GOOD, 699800865),   # UTF-8
    (b"im\xe9", "im", GOOD, 699800865),                # no UTF-8
    (b"im\x1b[2J", "im", GOOD, 699800865),             # a control byte
]

# The fields of a record with all of them, in their order.
ALL_FIELDS = ["name", "size", "sha256", "kind", "kind_from", "header",
              "length", "length_report", "rows", "bar_rows", "mean", "stamp",
              "stamp_hex", "exposure", "plausible", "stamp_report", "ended"]


def latin1_rest(error):
    """A byte that is no UTF-8 read as the Latin-1 character of its value."""
    bad = error.object[error.start:error.end]
    return "".join(chr(b) for b in bad), error.end


codecs.register_error("latin1_rest", latin1_rest)


def run(args, cwd, **popen):
    return run_tool(args, cwd, text=False, **popen)


def make(folder, name, kind, length, time):
    make_picture(MAKE_SAMPLE, os.path.join(os.fsencode(folder),
                                           os.fsencode(name)),
                 kind, length, time=time, spikes=0)


def read_csv(data):
    """The records of CSV bytes; texts keep their bytes (surrogateescape)."""
    text = data.decode("utf-8", "surrogateescape")
    return list(csv.reader(io.StringIO(text, newline=""), strict=True))


def as_json_text(field):
    """A CSV text as JSON shows the same bytes."""
    return field.encode("utf-8", "surrogateescape").decode("utf-8",
                                                          "latin1_rest")


def csv_of_json(value):
    """What the CSV field of a JSON value is, by the documented mapping:
    the texts as JSON shows them."""
    if value is None:
        return ""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, list):
        if all(isinstance(v, int) for v in value):
            return " ".join(str(v) for v in value)
        return "\n".join(value)
    return value


def test_csv_against_json(folder, names):
    as_json = run([CCDPIC, "info", "--json", *names], folder)
    as_csv = run([CCDPIC, "info", "--csv", *names], folder)
    check(as_json.returncode == 1 and as_csv.returncode == 1 and
          b"rows600: File cannot be correctly" in as_csv.stderr,
          f"statuses {as_json.returncode} {as_csv.returncode}: "
          f"{as_csv.stderr!r}")
    check(as_csv.stdout.split(b"\n", 1)[0].endswith(b"\r") and
          as_csv.stdout.endswith(b"\r\n"), "records end in CR LF")
    records = [json.loads(line) for line in as_json.stdout.splitlines()]
    rows = read_csv(as_csv.stdout)
    check(rows and rows[0] == ALL_FIELDS, f"CSV header: {rows[:1]}")
    check(len(rows) == len(names) + 1 and len(records) == len(names),
          f"a record a file: {len(rows)} rows, {len(records)} JSON lines")
    for name, record, row in zip(names, records, rows[1:]):
        what = f"{name!r}: "
        check(row[0].encode("utf-8", "surrogateescape") == name,
              what + f"CSV name keeps its bytes: {row[0]!r}")
        check(list(record) == [f for f in ALL_FIELDS
                               if f != "ended" or "ended" in record],
              what + f"JSON fields {list(record)}")
        for field, text in zip(ALL_FIELDS, row):
            wanted = csv_of_json(record.get(field))
            check(as_json_text(text) == wanted,
                  what + f"{field}: CSV {text!r}, JSON {wanted!r}")
    ended = [r for r in records if "ended" in r]
    check([r["name"] for r in ended] == ["rows600"],
          f"ended only for the 600-row file: {ended}")
    # What the table holds: every kind, no stamp and implausible ones.
    kinds = {r["kind"] for r in records}
    check(kinds == {"im", "act", "plain"} and
          any(r["stamp"] is None for r in records) and
          any(r["stamp"] is not None and not r["plausible"] for r in records),
          f"the table's records: {kinds}")


def test_fields_option(folder):
    names = [b"rows600", b"im920305"]
    for fields, wanted in [("stamp,name,ended", ["stamp", "name", "ended"]),
                           ("ended,bar_rows", ["ended", "bar_rows"]),
                           ("name,name,size", ["name", "size"])]:
        got = run([CCDPIC, "info", "--csv", f"--fields={fields}", *names],
                  folder)
        rows = read_csv(got.stdout)
        check(rows and rows[0] == wanted and all(len(r) == len(wanted)
                                                for r in rows),
              f"--csv --fields={fields}: {rows}")
        full = read_csv(run([CCDPIC, "info", "--csv", *names],
                            folder).stdout)
        for row, whole in zip(rows[1:], full[1:]):
            check(row == [whole[ALL_FIELDS.index(f)] for f in wanted],
                  f"--csv --fields={fields}: {row} against {whole}")
        got = run([CCDPIC, "info", "--json", f"--fields={fields}", *names],
                  folder)
        lines = [json.loads(line) for line in got.stdout.splitlines()]
        # ended is left out where it is not set, as without --fields.
        check([list(r) for r in lines] ==
              [wanted, [f for f in wanted if f != "ended"]],
              f"--json --fields={fields}: {lines}")
    # The words form takes no --fields.
    for words, said in [
            (["--csv", "--fields=name,bogus"], "unknown field bogus"),
            (["--json", "--fields=exposure,Name"], "unknown field Name"),
            (["--fields=name"], "--fields needs --json or --csv"),
            (["--csv", "--fields="], "--fields needs a field name"),
            (["--json", "--csv"], "--json and --csv cannot be given together")]:
        got = run([CCDPIC, "info", *words, "im920305"], folder)
        message = got.stderr.decode()
        check(got.returncode == 2 and got.stdout == b"" and said in message,
              f"info {' '.join(words)}: {got.returncode} {message!r}")
        if said.startswith("unknown"):
            check(", ".join(ALL_FIELDS) in message,
                  f"the known fields listed: {message!r}")


def test_csv_on_a_terminal(folder):
    """No control byte of a name reaches a terminal raw; in a pipe the
    name keeps its bytes."""
    name = b"im\x1b[2J"
    got, seen = run_with_terminal([CCDPIC, "info", "--csv",
                                   "--fields=name,stamp_report", name], folder)
    check(got.returncode == 0 and b"\x1b" not in seen and
          b"im\\x1B[2J" in seen and b"IM\\x1B[2J" in seen,
          f"CSV on a terminal: {seen!r}")
    piped = run([CCDPIC, "info", "--csv", "--fields=name", name], folder)
    check(read_csv(piped.stdout)[1] == [name.decode()],
          f"CSV in a pipe: {piped.stdout!r}")


ASTROPY_NAMES = r"""
import json, sys
from astropy.io import fits
names = {}
for path in sys.argv[1:]:
    with fits.open(path) as hdus:
        names[path] = hdus[0].header["FILENAME"]
print(json.dumps(names))
"""


def unescaped(text):
    """The bytes of a header text whose escapes are \\xHH and \\\\."""
    return re.sub(rb"\\(x[0-9A-F]{2}|\\)",
                  lambda m: b"\\" if m.group(1) == b"\\" else
                  bytes([int(m.group(1)[1:], 16)]), text.encode("ascii"))


def test_fits_names(folder):
    names = [b"im\xc3\xa9t\xc3\xa9", b"im\xe9", b"im\x1b[2J\x7f",
             b"im\\back'slash", b"im\nnewline", b"im_" + b"x" * 100,
             # quotes and a last ampersand on a CONTINUE card
             b"im_" + b"q" * 70 + b"'''q'", b"im_" + b"a" * 70 + b"&&"]
    for name in names[2:4] + names[5:]:
        make(folder, name, "im", GOOD, 699800865)
    out = folder / "fits"
    got = run([CCDPIC, "export", "--format=fits", f"--to={out}", *names],
              folder)
    check(got.returncode == 0, f"FITS export: {got.stderr!r}")
    # fitsverify and astropy are given plain names: the export's own may
    # hold bytes they take for options or filters.
    plain = {}
    for i, name in enumerate(names):
        written = os.path.join(os.fsencode(out), name + b".fits")
        copy = folder / f"verify{i}.fits"
        shutil.copyfile(written, copy)
        plain[str(copy)] = name
        header = copy.read_bytes()[:2880]
        check(all(0x20 <= b < 0x7F for b in header),
              f"{name!r}: the header is printable ASCII")
        verify = subprocess.run(["fitsverify", str(copy)],
                                capture_output=True, text=True)
        check("0 warning(s) and 0 error(s)" in verify.stdout,
              f"{name!r}: fitsverify: {verify.stdout}")
    if not shutil.which(SYSTEM_PYTHON):
        return
    read = subprocess.run([SYSTEM_PYTHON, "-c", ASTROPY_NAMES, *plain],
                          capture_output=True, text=True)
    if read.returncode != 0:
        check(False, f"astropy: {read.stderr}")
        return
    for path, shown in json.loads(read.stdout).items():
        check(unescaped(shown) == plain[path],
              f"{plain[path]!r}: FILENAME {shown!r}")


def main():
    if shutil.which("fitsverify") is None:
        print("skipped: fitsverify is missing")
        return 77
    with tempfile.TemporaryDirectory() as tmp:
        folder = pathlib.Path(tmp)
        for name, kind, length, time in ODD_FILES:
            make(folder, name, kind, length, time)
        names = [f[0] for f in ODD_FILES]
        test_csv_against_json(folder, names)
        test_fields_option(folder)
        test_csv_on_a_terminal(folder)
        test_fits_names(folder)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
