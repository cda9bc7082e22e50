#!/usr/bin/env bash
# Times, side by side in one hyperfine run, a whole headless run of ccdpic5
# (load, start-up views, one PNG snapshot of the 640 x 480 screen, end by
# Alt+X) against netpbm and ImageMagick turning the same picture bytes into
# a PNG: the picture data of one im file made by make_sample (a photo-like
# scene with sensor noise), 611 x 575 grey pixels after its 286-byte
# header. Each peer runs at its defaults and at zlib level 1, the fastest
# level, which ccdpic5's own encoder uses. A do-nothing command gives the
# cost of starting a process. The table holds medians.
#
#   scripts/compare.sh [BUILD_DIR [MARKDOWN_FILE]]
#
# BUILD_DIR defaults to ./build and must hold ccdpic5 and make_sample; the
# table of medians goes to MARKDOWN_FILE too (default BUILD_DIR/compare.md).
# CONVERT names the ImageMagick binary to use when the one found is not
# wanted. Exits 1 when a tool is missing.
set -euo pipefail

build=$(cd "${1:-./build}" 2>/dev/null && pwd) || {
  echo "compare.sh: no build directory '${1:-./build}'" >&2
  exit 1
}
markdown=${2:-$build/compare.md}
case "$markdown" in /*) ;; *) markdown="$PWD/$markdown" ;; esac

width=611
lines=575
header=286
length=351937

missing=0
need() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "compare.sh: $1 not found${2:+ ($2)}" >&2
    missing=1
  fi
}

# ImageMagick's own binary comes before a plain 'convert' on PATH, which may
# be a wrapper that would add its own start-up to every run.
find_convert() {
  if [ -n "${CONVERT:-}" ]; then
    echo "$CONVERT"
    return
  fi
  local name
  for name in convert-im6.q16 convert-im6 convert; do
    if command -v "$name" >/dev/null 2>&1; then
      command -v "$name"
      return
    fi
  done
}

need hyperfine "apt-get install hyperfine"
need rawtopgm "apt-get install netpbm"
need pnmtopng "apt-get install netpbm"
need python3 "apt-get install python3"
convert=$(find_convert)
need "${convert:-convert}" "apt-get install imagemagick"
for tool in ccdpic5 make_sample; do
  if [ ! -x "$build/$tool" ]; then
    echo "compare.sh: $build/$tool not built" >&2
    missing=1
  fi
done
[ "$missing" -eq 0 ] || exit 1

work=$(mktemp -d "${TMPDIR:-/tmp}/ccd_compare_XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/make_sample" --kind=im --length=$length -o im920305
printf 'VGA640x480 5f\n' >special.cfg

raw="gray:im920305"
geometry="${width}x${lines}+${header}"
pgm="rawtopgm -headerskip $header $width $lines im920305"
# Every command is started without a shell (-N), so that each figure is
# the command's own; netpbm's pipeline needs one and has it, as it would on
# a command line. A snapshot directory must not hold snapshots of an
# earlier run, so each run of ccdpic5 starts without one. ccdpic5 ends
# with status 1 by design, hence --ignore-failure; the files are checked
# afterwards.
hyperfine -N --warmup 5 --min-runs 40 --ignore-failure \
  --prepare true --prepare "rm -rf snap" --prepare true --prepare true \
  --prepare true --prepare true \
  --export-json times.json \
  --command-name "do nothing" "true" \
  --command-name "ccdpic5 headless, one snapshot" \
  "'$build/ccdpic5' --display=headless --snapshot=snap im920305" \
  --command-name "netpbm, defaults" "sh -c '$pgm | pnmtopng >netpbm.png'" \
  --command-name "netpbm, zlib level 1" \
  "sh -c '$pgm | pnmtopng -compression 1 >netpbm1.png'" \
  --command-name "ImageMagick, defaults" \
  "'$convert' -size $geometry -depth 8 $raw magick.png" \
  --command-name "ImageMagick, zlib level 1" \
  "'$convert' -size $geometry -depth 8 $raw -define png:compression-level=1 magick1.png"

for png in snap/000.png netpbm.png netpbm1.png magick.png magick1.png; do
  [ -s "$png" ] || echo "compare.sh: warning: $png was not written" >&2
done

python3 - times.json "$markdown" <<'PY'
import json, os, sys
results = json.load(open(sys.argv[1]))["results"]
sizes = {"ccdpic5": "snap/000.png", "netpbm, defaults": "netpbm.png",
         "netpbm, zlib level 1": "netpbm1.png",
         "ImageMagick, defaults": "magick.png",
         "ImageMagick, zlib level 1": "magick1.png"}
ours = next(r for r in results if r["command"].startswith("ccdpic5"))
lines = ["| Command | Median [ms] | Min [ms] | Max [ms] | PNG bytes | x ccdpic5 |",
         "|:---|---:|---:|---:|---:|---:|"]
for r in results:
    key = "ccdpic5" if r["command"].startswith("ccdpic5") else r["command"]
    size = sizes.get(key)
    size = f"{os.path.getsize(size):,}" if size and os.path.exists(size) else ""
    lines.append(f"| {r['command']} | {r['median'] * 1e3:.1f} | "
                 f"{r['min'] * 1e3:.1f} | {r['max'] * 1e3:.1f} | {size} | "
                 f"{r['median'] / ours['median']:.2f} |")
table = "\n".join(lines) + "\n"
open(sys.argv[2], "w").write(table)
print()
print(table, end="")
print(f"\nTable written to {sys.argv[2]}")
PY
