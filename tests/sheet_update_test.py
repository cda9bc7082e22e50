#!/usr/bin/env python3
"""ccdpic sheet run again on its own folder.

A second run after adding, removing and changing pictures lists exactly
the new set on the page and in catalogue.csv; what is unchanged is not
written again (its modification time, set to an old one, stays); a
changed picture's exports are replaced; a removed one's files are gone; a
file in the way that the sheet did not write, and a file of the sheet's
that someone changed, are kept and reported, the changed one on every
run, its catalogue row kept as it was. --formats=png writes no FITS
file; the montage comes in pages of 48; a catalogue that is no catalogue
stops the run before anything changes; a picture whose file would be
another's is left out; an implausible time stamp's caption gives the
time it would mean beside its badge.

Usage: tests/sheet_update_test.py BUILD_DIR
"""
import csv
import fcntl
import hashlib
import os
import pathlib
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, failures  # noqa: E402
from other_users import cannot_run, spare_uids  # noqa: E402
from archive_kit import make_picture, run_tool as run  # noqa: E402

BUILD = pathlib.Path(sys.argv[1]).resolve()
CCDPIC = BUILD / "ccdpic"
MAKE_SAMPLE = BUILD / "make_sample"
OLD = 1_000_000_000  # a modification time long past


def make(path, time, length=351937):
    make_picture(MAKE_SAMPLE, path, "im", length, time=time)


def sha(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def catalogue(out):
    """The rows of catalogue.csv by output, and the inputs it names."""
    try:
        with open(out / "catalogue.csv", newline="") as f:
            rows = list(csv.DictReader(f))
    except OSError:
        return {}, set()
    return {r["output"]: r for r in rows}, {r["input"] for r in rows} - {""}


def recorded(rows, output):
    return rows.get(output, {}).get("output_sha256")


def page_names(out):
    text = (out / "index.html").read_text()
    return set(re.findall(r'<b class="name">([^<]*)</b>', text))


def outputs_of(name, formats=("png", "fits")):
    return [f"{name}.{f}" for f in formats] + [f"thumbs/{name}.png"]


def age(out):
    for path in out.rglob("*"):
        if path.is_file():
            os.utime(path, (OLD, OLD))


def untouched(path):
    return path.exists() and path.stat().st_mtime == OLD


def test_second_run(folder):
    """Adding, removing and changing pictures between two runs."""
    out = folder / "out"
    for name, time in (("a/im1", 699800865), ("b/im1", 699800866),
                       ("im_x", 699800867), ("im_y", 699800868)):
        make(folder / name, time)
    first = run([CCDPIC, "sheet", f"--to={out}", "a/im1", "b/im1", "im_x",
                 "im_y"], folder)
    rows, inputs = catalogue(out)
    check(first.returncode == 0 and inputs == {"a/im1", "b/im1", "im_x", "im_y"}
          and all(sha(out / o) == r["output_sha256"] for o, r in rows.items())
          and {"index.html", "montage-001.png"} <= set(rows),
          f"first sheet: {first.returncode} {first.stderr!r} {sorted(rows)}")
    check(sha(out / "a/im1.png") != sha(out / "b/im1.png"),
          "a/im1 and b/im1 share one export")
    x_png = sha(out / "im_x.png")
    fits_row = rows["a/im1.fits"]
    age(out)
    make(folder / "im_x", 714400000)            # changed
    make(folder / "im_new", 699800869)          # added; im_y removed
    (out / "thumbs" / "im_new.png").write_bytes(b"someone else's\n")
    (out / "a" / "im1.fits").write_bytes(b"changed by hand\n")
    names = ["a/im1", "b/im1", "im_x", "im_new"]
    second = run([CCDPIC, "sheet", f"--to={out}", *names], folder)
    rows, inputs = catalogue(out)
    check(second.returncode == 1
          and "thumbs/im_new.png: the file exists and is not the sheet's own"
          in second.stderr
          and "a/im1.fits: changed since the sheet wrote it" in second.stderr,
          f"second sheet: {second.returncode} {second.stderr!r}")
    check(inputs == set(names) and page_names(out) == set(names),
          f"second sheet lists {sorted(inputs)}, page {sorted(page_names(out))}")
    cases = [  # what, files, holds
        ("unchanged", outputs_of("b/im1") + ["a/im1.png", "thumbs/a/im1.png"],
         lambda p: untouched(p) and recorded(rows, o) == sha(p)),
        ("changed", outputs_of("im_x"),
         lambda p: not untouched(p) and recorded(rows, o) == sha(p)),
        ("added", ["im_new.png", "im_new.fits"], lambda p: o in rows),
        ("removed", outputs_of("im_y"), lambda p: not p.exists()),
        ("foreign", ["thumbs/im_new.png"],
         lambda p: p.read_bytes() == b"someone else's\n" and o not in rows),
        ("changed by hand", ["a/im1.fits"],
         lambda p: p.read_bytes() == b"changed by hand\n"
         and rows.get(o) == fits_row),
        ("page", ["index.html", "montage-001.png", "catalogue.csv"],
         lambda p: not untouched(p)),
    ]
    for what, outputs, holds in cases:
        for o in outputs:
            check(holds(out / o), f"second sheet, {what}: {o}")
    check(sha(out / "im_x.png") != x_png, "the changed picture's PNG is as it was")
    # The same set again, the foreign file gone: only the thumbnail is new,
    # and the file changed by hand is told of again.
    changed = "a/im1.fits: changed since the sheet wrote it, kept"
    (out / "thumbs" / "im_new.png").unlink()
    age(out)
    third = run([CCDPIC, "sheet", f"--to={out}", *names], folder)
    fresh = sorted(str(p.relative_to(out)) for p in out.rglob("*")
                   if p.is_file() and not untouched(p))
    check(third.returncode == 1 and changed in third.stderr
          and fresh == ["catalogue.csv", "thumbs/im_new.png"],
          f"third sheet: {third.returncode} {third.stderr!r}, written {fresh}")
    # Read another way, every picture's exports are made again, but not the
    # one changed by hand.
    age(out)
    kind = run([CCDPIC, "sheet", "--kind=im", f"--to={out}", *names], folder)
    check(kind.returncode == 1 and changed in kind.stderr
          and not untouched(out / "b/im1.png")
          and untouched(out / "a/im1.fits")
          and catalogue(out)[0].get("a/im1.fits") == fits_row,
          f"sheet --kind=im: {kind.returncode} {kind.stderr!r}")
    # Only PNG now: the sheet's FITS files go, the one changed by hand stays.
    png = run([CCDPIC, "sheet", "--kind=im", "--formats=png", f"--to={out}",
               *names], folder)
    rows, _ = catalogue(out)
    fits = sorted(str(p.relative_to(out)) for p in out.rglob("*.fits"))
    check(png.returncode == 1 and fits == ["a/im1.fits"]
          and "kept though the sheet no longer has it" in png.stderr
          and ".fits" not in (out / "index.html").read_text()
          and not any(o.endswith(".fits") for o in rows),
          f"sheet --formats=png: {png.returncode} {png.stderr!r} {fits}")


def test_formats_and_pages(folder):
    """--formats=png into a new folder, 49 pictures on two montage pages,
    then 3 pictures on one: the second page goes."""
    out = folder / "paged"
    names = [f"many/im{i:02}" for i in range(49)]
    for i, name in enumerate(names):
        make(folder / name, 699800865 + i)
    first = run([CCDPIC, "sheet", "--formats=png", f"--to={out}", *names],
                folder)
    pages = sorted(p.name for p in out.glob("montage-*.png"))
    fits = list(out.rglob("*.fits"))
    shapes = {(p.read_bytes()[16:24]) for p in out.glob("montage-*.png")}
    check(first.returncode == 0 and pages == ["montage-001.png", "montage-002.png"]
          and not fits and len(shapes) == 1
          and 'href="montage-002.png"' in (out / "index.html").read_text(),
          f"49 pictures: {first.returncode} {first.stderr!r} {pages} {fits}")
    again = run([CCDPIC, "sheet", "--formats=png", f"--to={out}", *names[:3]],
                folder)
    pages = sorted(p.name for p in out.glob("montage-*.png"))
    # The relative names are below many/, the folder of them all.
    left = sorted(p.name for p in out.glob("im*"))
    check(again.returncode == 0 and pages == ["montage-001.png"]
          and left == ["im00.png", "im01.png", "im02.png"],
          f"3 pictures: {again.returncode} {again.stderr!r} {pages} {left}")


def test_catalogue_lost_or_broken(folder):
    """A catalogue that is no catalogue stops the run with nothing changed;
    --force starts afresh. Without a catalogue (a run cut short before it
    wrote one) a file that holds the very bytes the sheet makes is taken as
    its own and recorded, not written again: an export's too; a file with
    other bytes is not the sheet's."""
    out = folder / "broken"
    make(folder / "im_one", 699800865)
    make(folder / "im_two", 699800866)
    names = ["im_one", "im_two"]
    exported = run([CCDPIC, "export", f"--to={out}", "im_two"], folder)
    age(out)
    first = run([CCDPIC, "sheet", f"--to={out}", *names], folder)
    before, _ = catalogue(out)
    check(exported.returncode == 0 and first.returncode == 0
          and untouched(out / "im_two.png")
          and recorded(before, "im_two.png") == sha(out / "im_two.png"),
          f"an export's own bytes: {first.returncode} {first.stderr!r}")
    (out / "catalogue.csv").write_bytes(b"not,a\r\n\"catalogue")
    age(out)
    got = run([CCDPIC, "sheet", f"--to={out}", *names], folder)
    changed = [p for p in out.rglob("*") if p.is_file() and not untouched(p)]
    check(got.returncode == 1 and "catalogue.csv: it is not CSV" in got.stderr
          and not changed, f"a broken catalogue: {got.returncode} {got.stderr!r}")
    (out / "catalogue.csv").unlink()
    got = run([CCDPIC, "sheet", f"--to={out}", *names], folder)
    rows, _ = catalogue(out)
    fresh = [str(p.relative_to(out)) for p in out.rglob("*")
             if p.is_file() and not untouched(p)]
    check(got.returncode == 0 and rows == before and fresh == ["catalogue.csv"],
          f"no catalogue: {got.returncode} {got.stderr!r} written {fresh}")
    (out / "catalogue.csv").unlink()
    (out / "thumbs" / "im_one.png").write_bytes(b"someone else's\n")
    got = run([CCDPIC, "sheet", f"--to={out}", *names], folder)
    rows, _ = catalogue(out)
    check(got.returncode == 1
          and "thumbs/im_one.png: the file exists and is not the sheet's own"
          in got.stderr and "thumbs/im_one.png" not in rows
          and set(rows) == set(before) - {"thumbs/im_one.png"},
          f"no catalogue, a file of other bytes: {got.returncode} "
          f"{got.stderr!r} {sorted(rows)}")
    forced = run([CCDPIC, "sheet", "--force", f"--to={out}", *names], folder)
    rows, inputs = catalogue(out)
    check(forced.returncode == 0 and rows == before,
          f"--force: {forced.returncode} {forced.stderr!r}")


def test_catalogue_unreadable(folder):
    """A catalogue its user cannot read stops the run before anything
    changes, saying why; --force puts a new one in its place, of the mode
    the sheet's other files have. As root the sheet is another user's."""
    top = folder / "unreadable"
    make(top / "im_one", 699800865)
    users = spare_uids(1)
    user = users[0] if users else None
    if user is not None:
        reason = cannot_run(CCDPIC, user)
        if reason:
            print(f"note: {reason}; an unreadable catalogue is not tried")
            return
        os.chmod(folder, 0o755)
        os.chown(top, user, user)
        os.chown(top / "im_one", user, user)
    out = top / "sheet"
    first = run([CCDPIC, "sheet", f"--to={out}", "im_one"], top, user)
    (out / "catalogue.csv").chmod(0)
    age(out)
    got = run([CCDPIC, "sheet", f"--to={out}", "im_one"], top, user)
    changed = [p for p in out.rglob("*") if p.is_file() and not untouched(p)]
    check(first.returncode == 0 and got.returncode == 1
          and "catalogue.csv: it cannot be read (Permission denied)"
          in got.stderr and "exists" not in got.stderr and not changed,
          f"an unreadable catalogue: {got.returncode} {got.stderr!r} {changed}")
    forced = run([CCDPIC, "sheet", "--force", f"--to={out}", "im_one"], top,
                 user)
    now = (out / "catalogue.csv").stat()
    _, inputs = catalogue(out)
    again = run([CCDPIC, "sheet", f"--to={out}", "im_one"], top, user)
    check(forced.returncode == 0 and again.returncode == 0
          and now.st_mode == (out / "index.html").stat().st_mode
          and inputs == {"im_one"},
          f"--force over an unreadable catalogue: {forced.returncode} "
          f"{forced.stderr!r} mode {now.st_mode:o}")


def test_clashing_names(folder):
    """A picture whose file would be another's (thumbs/x exports onto the
    thumbnail of x, montage-001 onto the first montage page) is left out
    and reported; the catalogue stays one that the next run reads."""
    top = folder / "clash"
    for name in ("x", "thumbs/x", "montage-001"):
        make(top / name, 699800865)
    (top / "notes").write_text("not a picture\n")
    out = top / "sheet"
    names = ["x", "thumbs/x", "notes", "montage-001"]
    got = run([CCDPIC, "sheet", f"--to={out}", *names], top)
    _, inputs = catalogue(out)
    check(got.returncode == 1 and inputs == {"x"}
          and "thumbs/x: its sheet file thumbs/x.png is already that of x"
          in got.stderr and "montage-001: its sheet file" in got.stderr,
          f"clashing names: {got.returncode} {got.stderr!r} {inputs}")
    # Told in the pictures' order, beside the other messages of a picture.
    told = [line.split(":")[1].strip() for line in got.stderr.splitlines()]
    check(told == ["thumbs/x", "notes", "montage-001"],
          f"clashing names in the pictures' order: {told}")
    again = run([CCDPIC, "sheet", f"--to={out}", "x"], top)
    check(again.returncode == 0, f"after clashing names: {again.stderr!r}")


def test_file_in_a_folders_place(folder):
    """A picture whose file would stand where another's folder is (y.png
    where y.png/z exports into y.png/), or whose folder would be a file
    of the sheet's (index.html/x), is left out and reported, whatever the
    order the workers take them in; the page is written."""
    top = folder / "folders"
    names = ["y.png/z", "y", "index.html/x"]
    for name in names:
        make(top / name, 699800865)
    out = top / "sheet"
    got = run([CCDPIC, "sheet", f"--to={out}", *names], top)
    _, inputs = catalogue(out)
    check(got.returncode == 1 and inputs == {"y.png/z"}
          and "y: its sheet file y.png is already" in got.stderr
          and "index.html/x: its sheet file index.html/x.png" in got.stderr
          and (out / "index.html").is_file()
          and page_names(out) == {"y.png/z"},
          f"a file in a folder's place: {got.returncode} {got.stderr!r} "
          f"{inputs}")


def test_implausible_caption(folder):
    """The caption of a picture whose stamp is implausible gives the time
    the stamp would mean, as info does, beside the badge that says so."""
    top = folder / "implausible"
    make(top / "im_zero", 0)
    got = run([CCDPIC, "sheet", f"--to={top / 'sheet'}", "im_zero"], top)
    page = (top / "sheet" / "index.html").read_text()
    check(got.returncode == 0 and "<time>1970-01-01T00:00:00Z</time>" in page
          and '<span class="badge">implausible time stamp</span>' in page,
          f"an implausible stamp's caption: {got.returncode} {got.stderr!r}")


def test_one_run_at_a_time(folder):
    """A sheet run into a folder where another is being made waits for it
    to end, says so, and then finds the folder up to date."""
    top = folder / "locked"
    make(top / "im1", 699800865)
    out = top / "sheet"
    first = run([CCDPIC, "sheet", f"--to={out}", "im1"], top)
    held = os.open(out, os.O_RDONLY | os.O_DIRECTORY)
    fcntl.flock(held, fcntl.LOCK_EX)
    second = subprocess.Popen([str(CCDPIC), "sheet", f"--to={out}", "im1"],
                              cwd=top, stderr=subprocess.PIPE, text=True)
    try:
        second.wait(timeout=1)
        waited = False
    except subprocess.TimeoutExpired:
        waited = True
    os.close(held)  # lets the lock go
    _, told = second.communicate(timeout=30)
    check(first.returncode == 0 and waited and second.returncode == 0 and
          "another sheet is being made here; waiting" in told,
          f"a second run into one folder: {waited} {second.returncode} "
          f"{told!r}")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        folder = pathlib.Path(tmp)
        test_second_run(folder)
        test_formats_and_pages(folder)
        test_catalogue_lost_or_broken(folder)
        test_catalogue_unreadable(folder)
        test_clashing_names(folder)
        test_file_in_a_folders_place(folder)
        test_one_run_at_a_time(folder)
        test_implausible_caption(folder)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
