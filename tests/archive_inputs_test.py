#!/usr/bin/env python3
"""Where ccdpic's inputs come from and what is made of their names.

Long paths read as the file's own name says (and as the whole path says
with --kind=dos); two folders' files of the same names go to distinct
outputs, the same for -j 1 and -j 15 and byte for byte over 20 runs; -r
takes regular files and links to them, in byte order of the path below
the folder given, and leaves out or reports each other kind of entry;
--files-from reads lists separated by NUL or by line end; files that are
plainly no pictures are reported and left out; export --to=- writes to
standard output; a sparse file past 4 GiB is a file of another length.

Usage: tests/archive_inputs_test.py BUILD_DIR
"""
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, failures  # noqa: E402
from terminal_pty import run_with_terminal  # noqa: E402
from archive_kit import make_picture, run_tool as run  # noqa: E402
from other_users import as_user, cannot_run, spare_uids  # noqa: E402

BUILD = pathlib.Path(sys.argv[1]).resolve()
SOURCE = pathlib.Path(__file__).resolve().parent.parent
CCDPIC = BUILD / "ccdpic"
CCDPIC5 = BUILD / "ccdpic5"
MAKE_SAMPLE = BUILD / "make_sample"
SAMPLES = ("im920305", "ccd92.act", "ccd99")


def make(path, kind="im", length=351937, seed=1):
    make_picture(MAKE_SAMPLE, path, kind, length, seed=seed)


def info(args, cwd):
    got = run([CCDPIC, "info", "--json", "--quiet", *args], cwd=cwd)
    return got, [json.loads(line) for line in got.stdout.splitlines()]


def files_below(folder):
    """Every file below folder, by its path there, with its bytes."""
    return {str(p.relative_to(folder)): p.read_bytes()
            for p in sorted(folder.rglob("*")) if p.is_file()}


# A folder path longer than the 32 characters the programs' test reads,
# whose first 32 characters end in a token the programs take for im.
LONG = "collection_of_1992.act/images_from_the_pass"
# own name, what it is made as, the kind and token it gives
OWN_NAMES = [
    ("im920305", "im", "im", "im920305"),
    ("ccd92.act", "act", "act", "act"),
    ("pass.dlx", "act", "act", "dlx"),
    ("ccd99", "plain", "plain", None),
]


def unnamed(record):
    """The record without its name: the reports quote the name as the
    programs write it (upper case, its first 39 characters)."""
    quoted = record.pop("name").upper()[:39]
    for report in ("length_report", "stamp_report"):
        record[report] = [line.replace(quoted, "NAME")
                          for line in record[report]]


def test_own_names(folder):
    """Read by their own names, long paths give the JSON their names give
    from inside their folder; --kind=dos reads the path as given, as the
    programs do (its first 32 characters: the token "images_fr")."""
    inside = folder / LONG
    for name, made, _, _ in OWN_NAMES:
        make(inside / name, made, 352192 if made == "act" else 351937)
    paths = [f"{LONG}/{n}" for n, _, _, _ in OWN_NAMES]
    _, far = info(paths, folder)
    _, near = info([n for n, _, _, _ in OWN_NAMES], inside)
    for record in far + near:
        unnamed(record)
    _, dos = info(["--kind=dos", *paths], folder)
    for (name, _, kind, token), a, b, d in zip(OWN_NAMES, far, near, dos):
        check(a["kind"] == kind and a["kind_from"] == token,
              f"{name} by its own name: {a['kind']} from {a['kind_from']}")
        check(a == b, f"{name}: the long path's JSON differs: {a} {b}")
        check(d["kind"] == "im" and d["kind_from"] == "images_fr"
              and d["header"] == 286,
              f"{name} --kind=dos: {d['kind']} from {d['kind_from']}")
    # The same reading of the whole path as ccdpic5's own.
    out = folder / "dos.png"
    run([CCDPIC5, "--display=headless", f"--export={out}", paths[3]],
        cwd=folder)
    check(b"File kind: im, header of 286 bytes" in out.read_bytes(),
          "ccdpic5 reads the long path's kind as --kind=dos does")


def two_folders(folder):
    """a/ and b/ holding files of the same names, some in folders."""
    top = folder / "twins"
    for seed, side in ((1, "a"), (2, "b")):
        for name in ("im0001", "im0002", "deep/im0003", "ccd92.act"):
            kind = "act" if name.endswith(".act") else "im"
            make(top / side / name, kind, 352192 if kind == "act" else 351937,
                 seed=seed + len(name))
    return top


def test_same_names(folder):
    """Outputs named below the collection's folder: distinct for the two
    folders, the same names and bytes for -j 1 and -j 15 over 20 runs."""
    top = two_folders(folder)
    seen = {}
    for command, formats in (("export", "--formats=png,fits"),
                             ("sheet", "--formats=png")):
        for turn in range(20):
            jobs = "1" if turn % 2 else "15"
            out = folder / f"{command}{turn}"
            got = run([CCDPIC, command, "-r", "-j", jobs, formats,
                       f"--to={out}", "a", "b"], cwd=top)
            check(got.returncode == 0, f"{command} -j {jobs}: {got.stderr}")
            written = files_below(out)
            if turn == 0:
                seen[command] = written
                wanted = {f"{s}/{n}.{e}" for s in "ab" for e in ("png",)
                          for n in ("im0001", "im0002", "deep/im0003",
                                    "ccd92.act")}
                check(wanted <= set(written),
                      f"{command}: the outputs of a/ and b/: {sorted(written)}")
                check(written["a/im0001.png"] != written["b/im0001.png"],
                      f"{command}: a/im0001 and b/im0001 in one file")
                if command == "sheet":
                    check("index.html" in written and
                          "thumbs/b/deep/im0003.png" in written,
                          f"sheet files: {sorted(written)}")
            elif written != seen[command]:
                check(False, f"{command} run {turn} (-j {jobs}) differs: "
                      f"{sorted(set(written) ^ set(seen[command]))} or bytes")
                break
    # A name that a file of someone else's holds is refused, as ever.
    out = folder / "taken"
    (out / "a").mkdir(parents=True)
    (out / "a" / "im0001.png").write_bytes(b"not ours")
    got = run([CCDPIC, "export", "-r", f"--to={out}", "a", "b"], cwd=top)
    check(got.returncode == 1 and
          "im0001.png: the file exists (--force replaces it)" in got.stderr
          and (out / "a" / "im0001.png").read_bytes() == b"not ours"
          and (out / "b" / "im0001.png").exists(),
          f"a name that is taken: {got.returncode} {got.stderr!r}")


def walk_tree(folder):
    """A tree of every kind of entry -r meets."""
    top = folder / "tree"
    make(top / "pics" / "im0001")
    make(top / "pics" / "ccd92.act", "act", 352192)
    make(top / "a-b")      # '-' sorts before '/': before a/x
    make(top / "a" / "x")
    make(top / ".hidden_file")
    make(top / ".hidden_dir" / "im0002")
    (top / "file_link").symlink_to("pics/im0001")
    (top / "folder_link").symlink_to("pics")
    (top / "pics" / "up").symlink_to("..")  # a loop when links are followed
    (top / "dangling").symlink_to("nowhere")
    os.mkfifo(top / "fifo")
    return top


BASE = ["a-b", "a/x", "file_link", "pics/ccd92.act", "pics/im0001"]
HIDDEN = [".hidden_dir/im0002", ".hidden_file"]
LINKED = ["folder_link/ccd92.act", "folder_link/im0001"]


def test_recursive(folder):
    top = walk_tree(folder)
    for options, wanted, loops in [
            ([], BASE, False),
            (["--include-hidden"], sorted(BASE + HIDDEN), False),
            (["--follow-links"], sorted(BASE + LINKED), True),
            (["--include-hidden", "--follow-links"],
             sorted(BASE + HIDDEN + LINKED), True)]:
        for jobs in ("1", "15"):
            got, records = info(["-r", "-j", jobs, *options, "tree"], folder)
            names = [r["name"] for r in records]
            check(names == [f"tree/{w}" for w in wanted],
                  f"-r {options} -j {jobs}: {names}")
            check(got.returncode == 1 and
                  "tree/dangling: the link leads nowhere" in got.stderr and
                  ("fifo" not in got.stderr) and
                  (("tree/pics/up: the link leads back" in got.stderr) == loops),
                  f"-r {options}: {got.returncode} {got.stderr!r}")
    # The outputs are named below the folder given, also given as "./".
    out = folder / "tree_out"
    got = run([CCDPIC, "export", "-r", "--skip-others", f"--to={out}",
               "./tree/pics/"], cwd=folder)
    check(got.returncode == 0 and
          sorted(files_below(out)) == ["ccd92.act.png", "im0001.png"],
          f"export -r ./tree/pics/: {sorted(files_below(out))} {got.stderr!r}")
    # A sheet kept inside the collection it walks: its own files are never
    # taken as pictures (or as things that are not pictures) on a later run.
    inside = folder / "tree" / "pics" / "sheet"
    for attempt in ("first", "again"):
        got = run([CCDPIC, "sheet", "-r", f"--to={inside}", "tree/pics"],
                  cwd=folder)
        check(got.returncode == 0 and "sheet/" not in got.stderr,
              f"sheet inside its collection, {attempt}: {got.returncode} "
              f"{got.stderr!r}")
    shutil.rmtree(inside)
    # The folder given to -r is the one written into: told, not passed over
    # as if it held nothing.
    own = folder / "own"
    make(own / "im0001")
    got = run([CCDPIC, "export", "-r", "."], cwd=own)
    check(got.returncode == 1 and "ccdpic: .: it is the folder written "
          "into (--to), so it is not walked" in got.stderr and
          sorted(files_below(own)) == ["im0001"],
          f"export -r . into .: {got.returncode} {got.stderr!r}")
    # Without -r a folder is still no picture file.
    got, _ = info(["tree"], folder)
    check(got.returncode == 1 and "tree: it is a directory" in got.stderr,
          f"a folder without -r: {got.stderr!r}")
    test_unreadable_folder(top)


def test_unreadable_folder(top):
    uids = spare_uids(1)
    reason = "not root" if uids is None else cannot_run(CCDPIC, uids[0])
    if reason:
        print(f"note: {reason}; an unreadable folder is not tried")
        return
    closed = top / "closed"
    make(closed / "im0009")
    for path in (top.parent, top):
        os.chmod(path, 0o755)
    os.chmod(closed, 0o700)
    if not os.access(top.parent.parent, os.X_OK, effective_ids=False) or \
            os.stat(top.parent.parent).st_mode & 0o001 == 0:
        print("note: the temporary folder is closed to others; an "
              "unreadable folder is not tried")
        shutil.rmtree(closed)
        return
    got = run([CCDPIC, "info", "--json", "-r", "--quiet", top],
              preexec_fn=as_user(uids[0]))
    names = [json.loads(line)["name"] for line in got.stdout.splitlines()]
    check(got.returncode == 1 and
          f"{top}/closed: Permission denied" in got.stderr and
          f"{top}/pics/im0001" in names and len(names) == len(BASE),
          f"an unreadable folder: {names} {got.stderr!r}")
    shutil.rmtree(closed)


def test_walk_failures_in_order(folder):
    """A link that leads nowhere and a folder that cannot be read are told
    in their turn among the files' messages, for any -j."""
    top = folder / "in_order"
    top.mkdir()
    (top / "a_readme").write_text("hi\n")
    (top / "b_dangling").symlink_to("nowhere")
    (top / "c_readme").write_text("hi\n")
    told = ["ccdpic: in_order/a_readme: not a picture: it is plain text",
            "ccdpic: in_order/b_dangling: the link leads nowhere",
            "ccdpic: in_order/c_readme: not a picture: it is plain text"]
    user = {}
    uids = spare_uids(1)
    if uids is not None and cannot_run(CCDPIC, uids[0]) is None and \
            os.stat(folder.parent).st_mode & 0o001:
        (top / "e_unread").mkdir(mode=0)
        os.chmod(folder, 0o755)
        os.chmod(top, 0o755)
        told.append("ccdpic: in_order/e_unread: Permission denied")
        user = {"preexec_fn": as_user(uids[0])}
    else:
        print("note: no other user; an unreadable folder is not tried")
    for jobs in ("1", "15"):
        got = run([CCDPIC, "info", "-r", "-j", jobs, "in_order"], cwd=folder,
                  **user)
        check(got.returncode == 1 and got.stderr.splitlines() == told,
              f"walk failures -j {jobs}: {got.stderr!r}")


def test_files_from(folder):
    lists = folder / "lists"
    make(lists / "one\nline")  # a name with a line end in it
    make(lists / "im0002")
    make(lists / "im0003")
    (lists / "names.txt").write_text("lists/im0003\n\nlists/im0002\n")
    (lists / "dos.txt").write_bytes(b"lists/im0002\r\nlists/im0003\r\n")
    nul_list = b"lists/one\nline\0lists/im0002\0"
    for words, stdin, wanted, status in [
            (["--files-from=-"], nul_list, ["lists/one\nline", "lists/im0002"],
             0),
            (["--files-from", "lists/names.txt"], b"",
             ["lists/im0003", "lists/im0002"], 0),
            (["--files-from=lists/dos.txt"], b"",
             ["lists/im0002", "lists/im0003"], 0),
            # The command line's names first, then each list in turn.
            (["--files-from=lists/names.txt", "--files-from=-",
              "lists/im0002"], nul_list,
             ["lists/im0002", "lists/im0003", "lists/im0002",
              "lists/one\nline", "lists/im0002"], 0),
            (["--files-from=missing.txt", "--files-from=-"], nul_list,
             ["lists/one\nline", "lists/im0002"], 1),
            (["-r", "--files-from=-"], b"lists\n",
             ["lists/im0002", "lists/im0003", "lists/one\nline"], 1)]:
        got = run([CCDPIC, "info", "--json", "--quiet", *words], cwd=folder,
                  input=stdin, stdin=None, text=False)
        names = [json.loads(line)["name"] for line in got.stdout.splitlines()]
        check(names == wanted and got.returncode == status,
              f"info {words}: {names} {got.returncode} {got.stderr!r}")
        if "--files-from=missing.txt" in words:
            check(b"missing.txt: No such file or directory" in got.stderr,
                  f"a list that cannot be read: {got.stderr!r}")


# name, first bytes, the words of its report
OTHERS = [
    ("empty", b"", "it is empty"),
    ("a.zip", b"PK\x03\x04\x14\x00\x00\x00", "it starts like a ZIP archive"),
    ("a.gz", b"\x1f\x8b\x08\x00\x00\x00\x00\x00", "it starts like a gzip file"),
    ("a.png", b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR",
     "it starts like a PNG picture"),
    ("a.jpg", b"\xff\xd8\xff\xe0\x00\x10JFIF", "it starts like a JPEG picture"),
    ("a.gif", b"GIF89a\x01\x00\x01\x00", "it starts like a GIF picture"),
    ("a.pdf", b"%PDF-1.4\n", "it starts like a PDF document"),
    ("notes.txt", "Pass of 5 March, orbit 1234\n".encode(), "it is plain text"),
]


def test_not_pictures(folder):
    mixed = folder / "mixed"
    make(mixed / "im0001")
    make(mixed / "short_im", length=5000)  # short, still a picture
    make(mixed / "long.act", "act", 353000)  # long, still a picture
    for name, start, _ in OTHERS:
        (mixed / name).write_bytes(start + (b"\x00" * 64 if start and
                                            not name.endswith("txt") else b""))
    pictures = ["mixed/im0001", "mixed/long.act", "mixed/short_im"]
    for options, status, told in [([], 1, True), (["--skip-others"], 0, True),
                                  (["--skip-others", "--quiet"], 0, False)]:
        got = run([CCDPIC, "info", "--json", "-r", *options, "mixed"],
                  cwd=folder)
        names = [json.loads(line)["name"] for line in got.stdout.splitlines()]
        check(names == pictures and got.returncode == status,
              f"info {options}: {names} {got.returncode}")
        for name, _, words in OTHERS:
            line = f"ccdpic: mixed/{name}: not a picture: {words}"
            check((line in got.stderr) == told,
                  f"info {options}, {name}: {got.stderr!r}")
    # The messages come in the files' order, whatever the threads do.
    told = [f"ccdpic: mixed/{name}: not a picture: {words}"
            for name, _, words in sorted(OTHERS)]
    for command in (["info"], ["export", f"--to={folder / 'order_out'}"],
                    ["sheet", f"--to={folder / 'order_sheet'}"]):
        for attempt in range(5):
            got = run([CCDPIC, *command, "-r", "-j", "15", "mixed"],
                      cwd=folder)
            lines = [line for line in got.stderr.splitlines()
                     if "not a picture" in line]
            if not check(lines == told, f"{command[0]}: messages out of "
                         f"order: {lines}"):
                break
    out = folder / "mixed_out"
    got = run([CCDPIC, "export", "-r", "--skip-others", f"--to={out}",
               "mixed"], cwd=folder)
    check(got.returncode == 0 and sorted(files_below(out)) ==
          ["im0001.png", "long.act.png", "short_im.png"],
          f"export leaves them out: {sorted(files_below(out))}")
    sheet = folder / "mixed_sheet"
    got = run([CCDPIC, "sheet", "-r", f"--to={sheet}", "mixed"], cwd=folder)
    page = (sheet / "index.html").read_text() if got.returncode == 1 else ""
    check(got.returncode == 1 and "notes.txt" not in page and "im0001" in page
          and len(list((sheet / "thumbs").iterdir())) == 3,
          f"sheet leaves them out: {got.returncode} {got.stderr!r}")
    thumb = folder / "thumb.png"
    got = run([CCDPIC, "thumbnail", mixed / "notes.txt", thumb])
    check(got.returncode == 1 and not thumb.exists() and
          "not a picture: it is plain text" in got.stderr,
          f"thumbnail of text: {got.returncode} {got.stderr!r}")


def test_standard_output(folder):
    pics = folder / "to_output"
    make(pics / "im0001")
    make(pics / "im0002")
    for form in ("png", "fits"):
        out = folder / f"to_output_{form}"
        run([CCDPIC, "export", f"--format={form}", f"--to={out}", "im0001"],
            cwd=pics)
        got = run([CCDPIC, "export", f"--format={form}", "--to=-", "im0001"],
                  cwd=pics, text=False)
        check(got.returncode == 0 and
              got.stdout == (out / f"im0001.{form}").read_bytes(),
              f"--to=- {form}: {got.returncode} {got.stderr!r}")
    check(not (pics / "-").exists(), "--to=- made a folder named -")
    # --format and --formats both given: which one is meant is not guessed.
    for words in (["--format=fits", "--formats=png"],
                  ["--formats=png,fits", "--format=png"]):
        out = folder / "both_formats"
        got = run([CCDPIC, "export", *words, f"--to={out}", "im0001"],
                  cwd=pics)
        check(got.returncode == 2 and "give one" in got.stderr and
              not out.exists(), f"export {words}: {got.returncode} "
              f"{got.stderr!r} {sorted(files_below(out))}")
    got = run([CCDPIC, "sheet", "--to=-", "im0001"], cwd=pics)
    check(got.returncode == 2 and "--to=- (standard output) is for export"
          in got.stderr and not (pics / "-").exists(),
          f"sheet --to=-: {got.returncode} {got.stderr!r}")
    for words, why in [
            (["im0001", "im0002"], "--to=- writes one picture file, not 2"),
            (["-r", "."], "--to=- writes one picture file, not 2"),
            (["--formats=png,fits", "im0001"], "--to=- writes one format"),
            (["-r", "--files-from=/dev/null", "nothing"], None)]:
        got = run([CCDPIC, "export", "--to=-", *words], cwd=pics)
        if why is None:
            check(got.returncode == 1 and got.stdout == "", f"{words}: "
                  f"{got.returncode} {got.stderr!r}")
            continue
        check(got.returncode == 2 and why in got.stderr and got.stdout == "",
              f"--to=- {words}: {got.returncode} {got.stderr!r}")
    if os.path.exists("/dev/full"):
        with open("/dev/full", "wb") as full:
            got = subprocess.run([str(CCDPIC), "export", "--to=-", "im0001"],
                                 cwd=pics, stdout=full, stderr=subprocess.PIPE)
        check(got.returncode == 1 and got.stderr.count(b"No space left") == 1,
              f"--to=- on a full disk: {got.returncode} {got.stderr!r}")
    got, shown = run_with_terminal([CCDPIC, "export", "--to=-", "im0001"],
                                   pics)
    check(got.returncode == 1 and shown == b"" and
          b"will not write a picture to a terminal" in got.stderr,
          f"--to=- on a terminal: {got.returncode} {shown!r} {got.stderr!r}")


MAX_RSS = r"""
import resource, subprocess, sys
done = subprocess.run(sys.argv[1:], capture_output=True, text=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
print(done.returncode)
print(done.stdout, end="")
"""


def test_counts_in_words(folder):
    """info's words count one of a thing in the singular."""
    tiny = folder / "tiny"
    tiny.mkdir()
    (tiny / "one_byte").write_bytes(b"A")
    make(tiny / "one_row", "plain", 700)
    make(tiny / "two_rows", "plain", 1300)
    got = run([CCDPIC, "info", "one_byte", "one_row", "two_rows"], cwd=tiny)
    lines = got.stdout.splitlines()
    check(len(lines) == 3 and ", 1 byte (another length), 0 rows," in lines[0]
          and ", 700 bytes (another length), 1 row," in lines[1]
          and ", 1300 bytes (another length), 2 rows," in lines[2],
          f"info's counts: {lines}")


def test_sparse_file(folder):
    """Past 4 GiB, a length whose lower 32 bits are a good one is another
    length; the file is hashed as it is read, never held whole."""
    big = folder / "im_big"
    make(big)
    with open(big, "r+b") as f:
        f.truncate((1 << 32) + 351937)
    got = run([sys.executable, "-c", MAX_RSS, CCDPIC, "info", "--json", big])
    rss, status, line = got.stdout.split("\n", 2)
    record = json.loads(line)
    # Its 600 rows end the run, as any long file's do.
    check(status == "1" and record["size"] == (1 << 32) + 351937 and
          record["length"] == "other" and record["kind"] == "im" and
          "ended" in record,
          f"a sparse file past 4 GiB: {status} {record}")
    check(int(rss) < 200 * 1024, f"info of 4 GiB took {rss} KiB")
    big.unlink()


def main():
    if not CCDPIC.exists() or not MAKE_SAMPLE.exists():
        print("skipped: ccdpic or make_sample is not built")
        return 77
    with tempfile.TemporaryDirectory() as tmp:
        folder = pathlib.Path(tmp)
        test_own_names(folder)
        test_same_names(folder)
        test_recursive(folder)
        test_walk_failures_in_order(folder)
        test_files_from(folder)
        test_not_pictures(folder)
        test_standard_output(folder)
        test_counts_in_words(folder)
        test_sparse_file(folder)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
