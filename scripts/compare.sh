#!/usr/bin/env bash
# Times, side by side in one hyperfine run, the same job done by ccdpic5 and
# by common image tools: the picture bytes of one im file made by
# make_sample (a photo-like scene whose low bits carry sensor noise, 611 x
# 575 grey pixels after a 286-byte header) written as an 8-bit grey PNG.
#
# - ccdpic5 --export: the whole headless run, which loads the file, writes
#   the woven 611 x 576 picture and then draws its start-up screens;
# - ccdpic5 with one snapshot: the whole headless run writing its 640 x 480
#   screen instead (a palette PNG of the picture divided by 4);
# - minimal_export (bench/minimal_export.c): reads the file and writes the
#   same woven PNG as the export (the same rows, the same Huffman-only
#   deflate), and nothing else; beside it the same with libdeflate at its
#   fastest level, the fastest library coder there is here;
# - netpbm, GraphicsMagick (one thread), ImageMagick, libvips, ffmpeg and
#   Pillow, each at its default and at its fastest deflate level, reading
#   the pixel bytes from a file that holds them alone.
#
# A do-nothing command gives the cost of starting a process. The table
# gives medians, the PNG's size, and each median against ccdpic5's export.
#
#   scripts/compare.sh [BUILD_DIR [MARKDOWN_FILE]]
#
# Needs hyperfine, netpbm, graphicsmagick, imagemagick, libvips-tools,
# ffmpeg and python3-pil (Debian's packages; Pillow through /usr/bin/python3
# unless PYTHON names another), and a build with the benchmarks (ccdpic5,
# make_sample, png_same and minimal_export in BUILD_DIR, default ./build;
# a Release build gives the figures the README quotes). The table also
# goes to MARKDOWN_FILE (default BUILD_DIR/compare.md). RUNS sets hyperfine's
# runs (default 30). Exits 1 when a tool is missing.
set -euo pipefail

build=$(cd "${1:-./build}" 2>/dev/null && pwd) || {
  echo "compare.sh: no build directory '${1:-./build}'" >&2
  exit 1
}
markdown=${2:-$build/compare.md}
case "$markdown" in /*) ;; *) markdown="$PWD/$markdown" ;; esac
runs=${RUNS:-30}
python=${PYTHON:-/usr/bin/python3}

width=611
lines=575
header=286
length=351937

missing=0
need() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "compare.sh: $1 not found (apt-get install $2)" >&2
    missing=1
  fi
}
need hyperfine hyperfine
need rawtopgm netpbm
need pnmtopng netpbm
need gm graphicsmagick
need convert-im6.q16 imagemagick
need vips libvips-tools
need ffmpeg ffmpeg
if ! "$python" -c 'import PIL' 2>/dev/null; then
  echo "compare.sh: $python cannot import PIL (apt-get install python3-pil)" >&2
  missing=1
fi
for tool in ccdpic5 make_sample png_same minimal_export; do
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
tail -c +$((header + 1)) im920305 | head -c $((width * lines)) >pixels.raw

size="${width}x${lines}"
raw="-size $size -depth 8 gray:pixels.raw"
pgm="rawtopgm $width $lines pixels.raw"
ffin="ffmpeg -v error -y -f rawvideo -pix_fmt gray -video_size $size -i pixels.raw -frames:v 1"
pil="from PIL import Image; import sys; Image.frombytes('L', ($width, $lines), open('pixels.raw', 'rb').read()).save(sys.argv[1], compress_level=int(sys.argv[2]))"

# name|PNG file|command. Every command is started without a shell (-N), so
# that each figure is the command's own; netpbm's pipeline needs one and
# has it, as it would on a command line. ccdpic5 ends with status 1 by
# design, hence --ignore-failure; the files are checked afterwards.
jobs=(
  "do nothing||true"
  "ccdpic5 --export|export.png|$build/ccdpic5 --display=headless --export=export.png im920305"
  "ccdpic5, one snapshot|snap/000.png|$build/ccdpic5 --display=headless --snapshot=snap im920305"
  "minimal_export (same PNG as the export)|minimal.png|$build/minimal_export im920305 minimal.png"
  "minimal_export, libdeflate level 1|minimal1.png|$build/minimal_export im920305 minimal1.png 286 1"
  "netpbm, defaults|netpbm.png|sh -c '$pgm | pnmtopng >netpbm.png'"
  "netpbm, -compression 1|netpbm1.png|sh -c '$pgm | pnmtopng -compression 1 >netpbm1.png'"
  "GraphicsMagick, defaults|gm.png|gm convert -limit threads 1 $raw gm.png"
  "GraphicsMagick, -quality 10|gm1.png|gm convert -limit threads 1 $raw -quality 10 gm1.png"
  "ImageMagick, defaults|magick.png|convert-im6.q16 $raw magick.png"
  "ImageMagick, compression-level=1|magick1.png|convert-im6.q16 $raw -define png:compression-level=1 magick1.png"
  "libvips, defaults|vips.png|vips rawload pixels.raw vips.png $width $lines 1"
  "libvips, compression=1|vips1.png|vips rawload pixels.raw vips1.png[compression=1] $width $lines 1"
  "ffmpeg, defaults|ffmpeg.png|$ffin ffmpeg.png"
  "ffmpeg, -compression_level 1|ffmpeg1.png|$ffin -compression_level 1 ffmpeg1.png"
  "Pillow, defaults (level 6)|pillow.png|$python -c \"$pil\" pillow.png 6"
  "Pillow, compress_level=1|pillow1.png|$python -c \"$pil\" pillow1.png 1"
)

# Every run makes its file afresh: replacing a file is another job (the
# file system frees the old blocks first), which each tool does its own way.
# A snapshot directory must not hold the snapshots of an earlier run.
args=()
for job in "${jobs[@]}"; do
  IFS='|' read -r name png command <<<"$job"
  case "$png" in
    "") args+=(--prepare true) ;;
    snap/*) args+=(--prepare "rm -rf snap") ;;
    *) args+=(--prepare "rm -f $png") ;;
  esac
  args+=(--command-name "$name" "$command")
done
hyperfine -N --warmup 5 --runs "$runs" --ignore-failure \
  --export-json times.json "${args[@]}"

# The peers must all have written one picture, and the export the same
# picture as minimal_export.
for job in "${jobs[@]}"; do
  IFS='|' read -r name png _ <<<"$job"
  [ -z "$png" ] || [ -s "$png" ] || echo "compare.sh: warning: $png was not written" >&2
done
for png in netpbm1.png gm.png gm1.png magick.png magick1.png vips.png \
  vips1.png ffmpeg.png ffmpeg1.png pillow.png pillow1.png; do
  "$build/png_same" netpbm.png "$png" ||
    echo "compare.sh: warning: $png holds other pixels than netpbm.png" >&2
done
for png in minimal.png minimal1.png; do
  "$build/png_same" "$png" export.png ||
    echo "compare.sh: warning: the export and $png differ" >&2
done

sizes=$(for job in "${jobs[@]}"; do
  IFS='|' read -r name png _ <<<"$job"
  echo "$name|$( [ -n "$png" ] && stat -c %s "$png" 2>/dev/null)"
done)
"$python" - times.json "$markdown" "$sizes" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
sizes = dict(line.split("|") for line in sys.argv[3].splitlines())
ours = next(r for r in results if r["command"] == "ccdpic5 --export")
lines = ["| Command | Median [ms] | Min [ms] | Max [ms] | PNG bytes | x ccdpic5 --export |",
         "|:---|---:|---:|---:|---:|---:|"]
for r in results:
    size = sizes.get(r["command"], "")
    size = f"{int(size):,}" if size else ""
    lines.append(f"| {r['command']} | {r['median'] * 1e3:.1f} | "
                 f"{r['min'] * 1e3:.1f} | {r['max'] * 1e3:.1f} | {size} | "
                 f"{r['median'] / ours['median']:.2f} |")
table = "\n".join(lines) + "\n"
open(sys.argv[2], "w").write(table)
print()
print(table, end="")
print(f"\nTable written to {sys.argv[2]}")
PY
