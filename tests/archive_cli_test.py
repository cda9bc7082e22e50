#!/usr/bin/env python3
"""ccdpic from the outside, against ccdpic5 on the same files.

For the shipped samples and a table of odd files (short, long, 600 rows,
each kind and the part of the name that decides it, time stamps at and
past the plausible years), `ccdpic info --json` parses as JSON Lines and
every field equals what ccdpic5's text screen and its --export say. The
exports are checked with the tools people read them with: the PNG is the
same file ccdpic5 --export writes, pngcheck finds no fault, exiv2 and
exiftool read the exposure time, fitsverify finds no warning, astropy reads
the pixels and DATE-OBS; a file with an implausible time stamp carries no
date anywhere. Bad files are reported and the others go on. --to is walked folder by
folder: links of the user's followed from their own folders, another
user's link in a sticky folder refused (as root, with user ids that no
account uses, see tests/other_users.py).

Usage: tests/archive_cli_test.py BUILD_DIR
"""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, failures  # noqa: E402
from terminal_pty import run_with_terminal  # noqa: E402
from archive_kit import make_picture, run_tool as run  # noqa: E402
from other_users import as_user, tree, victim_and_planter  # noqa: E402

BUILD = pathlib.Path(sys.argv[1]).resolve()
SOURCE = pathlib.Path(__file__).resolve().parent.parent
CCDPIC = BUILD / "ccdpic"
CCDPIC5 = BUILD / "ccdpic5"
MAKE_SAMPLE = BUILD / "make_sample"
# astropy is Debian's package, for the system's own Python.
SYSTEM_PYTHON = "/usr/bin/python3"

def make(path, kind, length, time=None, bar="150"):
    make_picture(MAKE_SAMPLE, path, kind, length, time=time, bar=bar,
                 spikes=0)


# name, kind the file is made as, length, time stamp, bar row
GOOD = 351937
ODD_FILES = [
    ("im_short", "im", 1000, 699800865, "150"),
    ("im_tiny", "im", 5, 699800865, "150"),  # ends before the stamp
    ("long_plain", "plain", 360000, None, "150"),
    ("rows600", "plain", 37 + 366344 + 100, None, "150"),
    ("big.act", "act", 352192 + 611 * 3, 714400000, "100"),
    ("pic.dlx", "act", 352192, 714400000, "none"),
    ("dir.im7/plain", "im", GOOD, 699800865, "150"),  # a directory decides
    ("im.act", "act", 352192, 714400000, "20"),       # the later part wins
    ("im_zero", "im", GOOD, 0, "150"),
    ("im_1990", "im", GOOD, 662687999, "150"),  # 31 Dec 1990 23:59:59
    ("im_1991", "im", GOOD, 662688000, "150"),  # 1 Jan 1991 00:00:00
    ("im_1998", "im", GOOD, 915148799, "150"),
    ("im_1999", "im", GOOD, 915148800, "150"),
    ("im_far", "im", GOOD, 0xFFFFFFFF, "150"),
]


def screen_facts(stdout):
    """What ccdpic5's text screen says about the loading."""
    lines = [line.rstrip() for line in stdout.splitlines()]
    facts = {"verdict": [], "stamp": [], "rows": None, "ended": False}
    for i, line in enumerate(lines):
        if line.startswith("This file"):
            facts["verdict"] = lines[i:i + 2]
        if line.startswith("The Exposure Date and Time"):
            facts["stamp"] = lines[i:i + 3]
        found = re.search(r"Row Count is +(\d+) of 576 rows", line)
        if found:
            facts["rows"] = int(found.group(1))
        if line.startswith("File cannot be correctly 'repaired'."):
            facts["ended"] = True
    return facts


def png_chunks(data):
    """The chunks of a PNG file as (type, bytes)."""
    chunks, at = [], 8
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        chunks.append((data[at + 4:at + 8].decode(), data[at + 8:at + 8 + length]))
        at += 12 + length
    return chunks


def png_texts(data):
    texts = {}
    for kind, body in png_chunks(data):
        if kind == "tEXt":
            key, _, value = body.partition(b"\0")
            texts[key.decode()] = value.decode("latin-1")
    return texts


def export_5(folder, name, out):
    run([CCDPIC5, "--display=headless", f"--export={out}", name], cwd=folder)
    return out.read_bytes() if out.exists() else None


def check_info_against_screen(folder, name, record, kind_override=None):
    shown = name if kind_override is None else kind_override
    # A twin of another name is judged as the name decides; its reports
    # then quote the twin's name.
    stdout = run([CCDPIC5, "--display=headless", shown], cwd=folder).stdout
    screen = screen_facts(stdout.replace(shown.upper(), name.upper()))
    what = f"{name}: "
    check(record["length_report"] == screen["verdict"],
          what + f"length report {record['length_report']} != {screen['verdict']}")
    check(record["rows"] == screen["rows"],
          what + f"rows {record['rows']} != {screen['rows']}")
    check(record["stamp_report"] == screen["stamp"],
          what + f"stamp report {record['stamp_report']} != {screen['stamp']}")
    check(("ended" in record) == screen["ended"], what + "row limit")
    check(record["length"] == ("good" if record["size"] in (351937, 352192)
                               else "other"), what + "length word")
    if screen["stamp"]:
        check(screen["stamp"][1].endswith(f" was {record['stamp_hex']}"),
              what + "stamp in hexadecimal")
        check(record["plausible"] == screen["stamp"][2].startswith("This equates"),
              what + "plausible")
    else:
        check(record["stamp"] is None and not record["plausible"],
              what + "no stamp")
    check(record["size"] == (folder / name).stat().st_size, what + "size")
    if screen["ended"]:
        return
    png = export_5(folder, shown, folder / "from5.png")
    (folder / "from5.png").unlink()
    comment = png_texts(png)["Comment"]
    check(f"File kind: {record['kind']}, header of {record['header']} bytes"
          in comment, what + "kind and header in the export's comment")
    bars = record["bar_rows"]
    words = ("Bar rows: none found" if not bars else
             f"Bar rows: {bars[0]}" if len(bars) == 1 else
             f"Bar rows: {bars[0]} and {bars[1]}")
    check(words in comment, what + f"bar rows {bars} not in {comment!r}")
    check(f"Mean grey level: {record['mean']} of 63" in comment, what + "mean")
    creation = png_texts(png).get("Creation Time")
    check((creation is not None) == record["plausible"], what + "creation time")


def test_info(folder, names):
    # The programs' own rule for the path as given, so that every field
    # can be held against ccdpic5's screen for the same name.
    got = run([CCDPIC, "info", "--json", "--kind=dos", *names], cwd=folder)
    lines = got.stdout.splitlines()
    check(len(lines) == len(names), f"one JSON line per file: {got.stdout}")
    records = [json.loads(line) for line in lines]
    for name, record in zip(names, records):
        check(record["name"] == name, f"{name}: name")
        check_info_against_screen(folder, name, record)
    # Only the 600-row file fails, and says so.
    check(got.returncode == 1, f"status of info with a 600-row file: {got.returncode}")
    check("rows600: File cannot be correctly 'repaired'. Exiting Program"
          in got.stderr, f"600-row file reported: {got.stderr}")
    return {r["name"]: r for r in records}


def test_kind_option(folder):
    """--kind decides as a name of that kind does in ccdpic5."""
    shutil.copy(folder / "im_short", folder / "im_short.act")
    for kind, twin in [("act", "im_short.act"), ("im", "im_short"),
                       ("plain", None)]:
        name = "im_short"
        record = json.loads(run([CCDPIC, "info", "--json", f"--kind={kind}",
                                 name], cwd=folder).stdout)
        check(record["kind"] == kind and record["kind_from"] == "--kind",
              f"--kind={kind}: {record['kind']} {record['kind_from']}")
        if not twin:
            check(record["header"] == 37 and record["stamp"] is None,
                  f"--kind=plain: {record}")
        else:
            check_info_against_screen(folder, name, record, kind_override=twin)
    (folder / "im_short.act").unlink()


def exiftool_time(path):
    return run(["exiftool", "-s3", "-DateTimeOriginal", path]).stdout.strip()


def test_exports(folder, records):
    out = folder / "out"
    names = [n for n, r in records.items() if "ended" not in r]
    for form in ("png", "fits"):
        got = run([CCDPIC, "export", f"--format={form}", f"--to={out}", "-j", "4",
                   "--kind=dos", *names, "missing_file"], cwd=folder)
        check(got.returncode == 1, f"export {form} with a missing file: status")
        check("missing_file: No such file or directory" in got.stderr,
              f"missing file reported: {got.stderr}")
        check(got.stdout == "", "export writes nothing on stdout")
    for name in names:
        # Named by their paths below the folder that holds them all.
        png, fits = out / f"{name}.png", out / f"{name}.fits"
        plausible = records[name]["plausible"]
        check(png.read_bytes() == export_5(folder, name, folder / "x.png"),
              f"{name}: PNG is not the file ccdpic5 --export writes")
        (folder / "x.png").unlink()
        pngcheck = run(["pngcheck", "-v", png])
        check(pngcheck.returncode == 0 and "No errors detected" in pngcheck.stdout,
              f"{name}: pngcheck: {pngcheck.stdout}")
        exiv2 = run(["exiv2", "-pa", png]).stdout
        exif = exiftool_time(png)
        verify = run(["fitsverify", "-e", fits])
        check("0 warning(s) and 0 error(s)" in verify.stdout,
              f"{name}: fitsverify: {verify.stdout}")
        if plausible:
            when = records[name]["exposure"]  # 1992-03-05T13:07:45Z
            exif_form = when[:10].replace("-", ":") + " " + when[11:19]
            check(f"Exif.Photo.DateTimeOriginal                  Ascii      20  {exif_form}"
                  in exiv2, f"{name}: exiv2: {exiv2}")
            check("Xmp.xmp.CreateDate" in exiv2 and when[:19] + "+00:00" in exiv2,
                  f"{name}: XMP: {exiv2}")
            check(exif == exif_form, f"{name}: exiftool: {exif!r}")
        else:
            check(exiv2.strip() == "", f"{name}: metadata of an implausible stamp: {exiv2}")
            check(exif == "", f"{name}: exiftool found a time: {exif!r}")
            data = png.read_bytes() + fits.read_bytes()
            check(b"DATE-OBS" not in data and b"Creation Time" not in data and
                  b"eXIf" not in data and b"xmp" not in data,
                  f"{name}: a date in the files of an implausible stamp")
    check_with_astropy(out, names, records)


ASTROPY_CHECK = r"""
import json, sys, zlib
from astropy.io import fits
result = {}
for path in sys.argv[1:]:
    with fits.open(path, checksum=True) as hdus:
        h = hdus[0]
        result[path] = {
            "dtype": str(h.data.dtype), "shape": list(h.data.shape),
            "date_obs": h.header.get("DATE-OBS"),
            "timesys": h.header.get("TIMESYS"),
            "rows_up": h.header.get("ROWORDER"),
            "exptime": "EXPTIME" in h.header,
            "checksum": bool(h.verify_checksum() == 1 and h.verify_datasum() == 1),
            "top_line": h.data[::-1][0].tobytes().hex(),
            "digest": __import__("hashlib").sha256(h.data[::-1].tobytes()).hexdigest(),
        }
print(json.dumps(result))
"""


def png_pixels(data):
    """The 8-bit grey rows of one of our PNGs, unfiltered."""
    raw = zlib.decompress(b"".join(b for k, b in png_chunks(data) if k == "IDAT"))
    width, height = int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")
    rows, prior, at = [], bytearray(width), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + width])
        at += 1 + width
        for i in range(width):
            left = line[i - 1] if i else 0
            up = prior[i]
            corner = prior[i - 1] if i else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        prior = line
    return b"".join(rows)


def check_with_astropy(out, names, records):
    if not os.path.exists(SYSTEM_PYTHON):
        return
    paths = [str(out / f"{n}.fits") for n in names]
    got = run([SYSTEM_PYTHON, "-c", ASTROPY_CHECK, *paths])
    if not check(got.returncode == 0, f"astropy: {got.stderr}"):
        return
    seen = json.loads(got.stdout)
    import hashlib
    for name, path in zip(names, paths):
        s, r = seen[path], records[name]
        check(s["dtype"] == "uint8" and s["shape"] == [576, 611],
              f"{name}: astropy reads {s['dtype']} {s['shape']}")
        check(s["checksum"], f"{name}: CHECKSUM/DATASUM")
        check(s["rows_up"] == "BOTTOM-UP" and not s["exptime"], f"{name}: keywords")
        pixels = png_pixels((out / f"{name}.png").read_bytes())
        check(s["digest"] == hashlib.sha256(pixels).hexdigest(),
              f"{name}: FITS rows turned over are not the PNG's pixels")
        if r["plausible"]:
            check(s["date_obs"] == r["exposure"][:19] and s["timesys"] == "UTC",
                  f"{name}: DATE-OBS {s['date_obs']}")
        else:
            check(s["date_obs"] is None and s["timesys"] is None,
                  f"{name}: DATE-OBS of an implausible stamp")


def test_replacing(folder):
    out = folder / "again"
    first = run([CCDPIC, "export", f"--to={out}", "im_1991"], cwd=folder)
    before = (out / "im_1991.png").read_bytes()
    second = run([CCDPIC, "export", f"--to={out}", "im_1991", "im_1998"], cwd=folder)
    check(first.returncode == 0 and second.returncode == 1,
          f"statuses {first.returncode} {second.returncode}")
    check("the file exists (--force replaces it)" in second.stderr,
          f"refused: {second.stderr}")
    check((out / "im_1998.png").exists(), "the other file goes on")
    check((out / "im_1991.png").read_bytes() == before, "kept as it was")
    forced = run([CCDPIC, "export", "--force", f"--to={out}", "im_1991"], cwd=folder)
    check(forced.returncode == 0, "--force replaces")


def test_command_line(folder):
    for words, status in [([], 2), (["frobnicate", "x"], 2), (["info"], 2),
                          (["export", "--format=gif", "x"], 2),
                          (["export", "-j", "0", "x"], 2),
                          (["info", "--kind=jpg", "x"], 2),
                          (["info", "--to=d", "x"], 2),
                          (["--help"], 0), (["--version"], 0)]:
        got = run([CCDPIC, *words], cwd=folder)
        check(got.returncode == status, f"ccdpic {words}: status {got.returncode}")
        if status == 2:
            check(got.stderr.startswith("ccdpic: ") and got.stdout == "",
                  f"ccdpic {words}: {got.stderr!r}")
    # A control byte in a file name never reaches stderr raw.
    got = run([CCDPIC, "info", "bad\x1b[2Jname"], cwd=folder)
    check("\x1b" not in got.stderr and "bad\\x1B[2Jname" in got.stderr,
          f"escaped name: {got.stderr!r}")
    # Not a terminal: no progress bar, and --quiet keeps only the reports.
    got = run([CCDPIC, "info", "im_1991"], cwd=folder)
    check(got.stderr == "" and got.stdout.startswith("im_1991: im, 351937 bytes"),
          f"plain info line: {got.stdout!r} {got.stderr!r}")
    got = run([CCDPIC, "info", "--json", "--quiet", folder], cwd=folder)
    check(got.returncode == 1 and "it is a directory" in got.stderr,
          f"directory: {got.stderr!r}")


def test_progress_on_a_terminal(folder):
    """The progress line goes to stderr when it is a terminal, and is
    cleared at the end; --quiet leaves it out there too."""
    for quiet, wanted in ((False, True), (True, False)):
        words = [CCDPIC, "info", "--json"] + (["--quiet"] if quiet else [])
        got, seen = run_with_terminal(words + ["im_1991", "im_1998"], folder,
                                      stream="stderr")
        drawn = b"2/2 files" in seen and seen.endswith(b"\r\x1b[K")
        check(drawn == wanted and got.returncode == 0 and
              len(got.stdout.splitlines()) == 2,
              f"progress on a terminal, quiet={quiet}: {seen!r}")
    # With standard output on the same terminal, every line stands alone:
    # the bar is taken away before a line and drawn again after it.
    got, seen = run_with_terminal([CCDPIC, "info", "im_1991", "im_1998",
                                   "im_1999"], folder, stream="both")
    shown = screen_lines(seen)
    check(got.returncode == 0 and
          [line.split(":")[0] for line in shown] ==
          ["im_1991", "im_1998", "im_1999"],
          f"info and its progress on one terminal: {shown!r}")


def screen_lines(seen):
    """The lines a terminal shows for bytes of text, carriage returns and
    erasures to the end of the line, the empty last one left out."""
    lines, line, column = [], "", 0
    text = seen.decode(errors="replace").replace("\x1b[K", "\0")
    for ch in text:
        if ch == "\r":
            column = 0
        elif ch == "\0":
            line = line[:column]
        elif ch == "\n":
            lines.append(line)
            line, column = "", 0
        else:
            line = line[:column] + ch + line[column + 1:]
            column += 1
    return lines + ([line] if line else [])


def test_thumbnail(folder):
    """The longer side is the size asked for, the shape kept, never larger
    than the picture; the output is replaced."""
    for size, wanted in (("128", (128, 121)), ("64", (64, 60)),
                         ("1", (1, 1)), ("1024", (611, 576))):
        out = folder / "thumb.png"
        got = run([CCDPIC, "thumbnail", "--kind=im", "-s", size, "im_1991", out],
                  cwd=folder)
        data = out.read_bytes() if out.exists() else b""
        shape = (int.from_bytes(data[16:20], "big"),
                 int.from_bytes(data[20:24], "big")) if data else None
        check(got.returncode == 0 and shape == wanted,
              f"thumbnail -s {size}: {shape} {got.stderr!r}")
    got = run([CCDPIC, "thumbnail", "im_1991"], cwd=folder)
    check(got.returncode == 2, "thumbnail needs an output")
    # "-" is standard output, never a terminal; "./-" a file of that name.
    written = (folder / "thumb.png").read_bytes()
    got = subprocess.run([str(CCDPIC), "thumbnail", "--kind=im", "-s", "1024",
                          "im_1991", "-"], cwd=folder, capture_output=True)
    check(got.returncode == 0 and got.stdout == written and
          not (folder / "-").exists(),
          f"thumbnail to -: {got.returncode} {got.stderr!r}")
    got, shown = run_with_terminal([CCDPIC, "thumbnail", "im_1991", "-"],
                                   folder)
    check(got.returncode == 1 and shown == b"" and
          b"will not write a picture to a terminal" in got.stderr and
          not (folder / "-").exists(),
          f"thumbnail to a terminal: {got.returncode} {got.stderr!r}")
    got = run([CCDPIC, "thumbnail", "im_1991", "./-"], cwd=folder)
    check(got.returncode == 0 and
          (folder / "-").read_bytes().startswith(b"\x89PNG"),
          f"thumbnail to ./-: {got.returncode} {got.stderr!r}")
    (folder / "-").unlink(missing_ok=True)


def test_sheet_after_export(folder):
    """A sheet keeps the exports it finds, writes the ones missing, replaces
    its own page when run again, and replaces an export it did not write
    only with --force."""
    out = folder / "sheet"
    names = ["im_1991", "im_1998", "ccd99"]
    run([CCDPIC, "export", f"--to={out}", *names], cwd=folder)
    # An export of other bytes (another build's, say): a PNG all the same.
    kept = b"\x89PNG\r\n\x1a\n" + b"another export"
    (out / "im_1991.png").write_bytes(kept)
    first = run([CCDPIC, "sheet", f"--to={out}", *names], cwd=folder)
    check(first.returncode == 0 and (out / "im_1991.png").read_bytes() == kept
          and (out / "im_1991.fits").exists()
          and (out / "montage-001.png").exists()
          and len(list((out / "thumbs").iterdir())) == 3,
          f"sheet after export: {first.returncode} {first.stderr!r}")
    again = run([CCDPIC, "sheet", f"--to={out}", *names], cwd=folder)
    check(again.returncode == 0 and (out / "im_1991.png").read_bytes() == kept,
          f"second sheet: {again.returncode} {again.stderr!r}")
    # What does not start as a PNG is no export: kept, but reported.
    texts = folder / "sheet_over_a_text"
    texts.mkdir()
    (texts / "im_1998.png").write_bytes(b"not a picture")
    other = run([CCDPIC, "sheet", f"--to={texts}", "im_1998"], cwd=folder)
    check(other.returncode == 1 and "im_1998.png: the file exists and is not "
          "the sheet's own" in other.stderr and
          (texts / "im_1998.png").read_bytes() == b"not a picture",
          f"a text in an export's place: {other.returncode} {other.stderr!r}")
    forced = run([CCDPIC, "sheet", "--force", f"--to={out}", *names], cwd=folder)
    check(forced.returncode == 0 and
          (out / "im_1991.png").read_bytes().startswith(b"\x89PNG"),
          f"sheet --force: {forced.returncode} {forced.stderr!r}")


LINK_REFUSED = "the link 'out' belongs to someone else and is not followed"


def test_folder_links(folder):
    """--to is walked folder by folder: a link's relative text goes on from
    the link's own folder, a chain of two links is followed to its end,
    missing folders are made past a link. As root: another user's link in
    a sticky folder open to all, leading to the victim's pictures, is
    refused as --to (and on its way), the victim's files kept; the same
    link of the victim's own is followed."""
    top = folder / "links"
    (top / "sub" / "real").mkdir(parents=True)
    (top / "real").mkdir()  # what lf's text names from the working directory
    (top / "sub" / "lf").symlink_to("real")
    (top / "second").symlink_to("sub/real")
    (top / "first").symlink_to("second")
    for words, to, wanted in [
            (["export"], "sub/lf", "sub/real/im_1991.png"),
            (["export"], "first", "sub/real/im_1991.png"),
            (["export"], "first/new/deeper", "sub/real/new/deeper/im_1991.png"),
            (["sheet"], "sub/lf/sheet", "sub/real/sheet/thumbs/im_1991.png")]:
        got = run([CCDPIC, *words, "--force", f"--to={to}", "../im_1991"],
                  cwd=top)
        written = top / wanted
        check(got.returncode == 0 and written.exists() and
              not any((top / "real").iterdir()),
              f"{words[0]} --to={to}: {got.returncode} {got.stderr!r}, "
              f"{wanted} {'written' if written.exists() else 'missing'}")
        if written.exists():
            written.unlink()
    users, note = victim_and_planter(CCDPIC)
    if users is None:
        print(note)
        return
    victim, planter = users
    os.chmod(folder, 0o755)  # the victim reads the pictures here
    pictures = folder / "victim" / "pics"
    pictures.mkdir(parents=True)
    (pictures / "im_1991.png").write_bytes(b"the victim's own picture\n")
    for path in (pictures.parent, pictures, pictures / "im_1991.png"):
        os.chown(path, victim, victim)
    shared = folder / "shared"
    shared.mkdir()
    os.chmod(shared, 0o1777)
    # The link planted in the sticky folder itself, and in a folder that the
    # planter made there and owns.
    planters_own = shared / "x"
    planters_own.mkdir()
    os.chown(planters_own, planter, planter)
    before = tree(pictures)
    for link in (shared / "out", planters_own / "out"):
        link.symlink_to(pictures)
        os.lchown(link, planter, planter)
        for words in (["export", "--force", f"--to={link}"],
                      ["sheet", "--force", f"--to={link}"],
                      ["export", f"--to={link}/new"]):
            got = run([CCDPIC, *words, "im_1991"], cwd=folder,
                      preexec_fn=as_user(victim))
            check(got.returncode == 1 and LINK_REFUSED in got.stderr and
                  tree(pictures) == before,
                  f"another user's folder link {link}, {' '.join(words)}: "
                  f"{got.returncode} {got.stderr!r}, the victim's files "
                  f"{'kept' if tree(pictures) == before else 'changed'}")
    link = shared / "out"
    os.lchown(link, victim, victim)
    got = run([CCDPIC, "export", "--force", f"--to={link}", "im_1991"],
              cwd=folder, preexec_fn=as_user(victim))
    check(got.returncode == 0 and
          (pictures / "im_1991.png").read_bytes().startswith(b"\x89PNG"),
          f"the victim's own folder link: {got.returncode} {got.stderr!r}")


def main():
    for tool in ("pngcheck", "exiv2", "exiftool", "fitsverify"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is missing")
            return 77
    with tempfile.TemporaryDirectory() as tmp:
        folder = pathlib.Path(tmp)
        for sample in ("im920305", "ccd92.act", "ccd99"):
            shutil.copy(SOURCE / "samples" / sample, folder / sample)
        (folder / "dir.im7").mkdir()
        for name, kind, length, time, bar in ODD_FILES:
            make(folder / name, kind, length, time, bar)
        names = ["im920305", "ccd92.act", "ccd99"] + [f[0] for f in ODD_FILES]
        records = test_info(folder, names)
        test_kind_option(folder)
        test_exports(folder, records)
        test_replacing(folder)
        test_command_line(folder)
        test_progress_on_a_terminal(folder)
        test_thumbnail(folder)
        test_sheet_after_export(folder)
        test_folder_links(folder)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
