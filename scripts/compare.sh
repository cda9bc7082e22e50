#!/usr/bin/env bash
# Times a whole headless run of ccdpic5 on a sample picture (load, start-up
# views, one PNG snapshot, end by Alt+X) against turning the same picture
# data into a PNG with ImageMagick and with netpbm.
#
#   scripts/compare.sh [BUILD_DIR [MARKDOWN_FILE]]
#
# BUILD_DIR defaults to ./build and must hold ccdpic5 and make_sample;
# hyperfine's table goes to MARKDOWN_FILE too (default
# BUILD_DIR/compare.md). CONVERT names the ImageMagick binary to use when
# the one found is not wanted. Exits 1 when a tool is missing.
set -euo pipefail

build=$(cd "${1:-./build}" 2>/dev/null && pwd) || {
  echo "compare.sh: no build directory '${1:-./build}'" >&2
  exit 1
}
markdown=${2:-$build/compare.md}

# The picture data both converters read: 611 columns by 575 lines.
width=611
lines=575
im_header=286
plain_header=37
length=352192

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

# One scene in two kinds of file: the im file for ccdpic5, the plain file
# (37-byte header) for netpbm, and the im file's pixel data cut to
# 611 x 575 bytes for ImageMagick.
"$build/make_sample" --kind=im --length=$length -o "$work/im920305"
"$build/make_sample" --kind=plain --length=$length -o "$work/plain0305"
tail -c +$((im_header + 1)) "$work/im920305" |
  head -c $((width * lines)) >"$work/picture.raw"
printf 'VGA640x480 5f\n' >"$work/special.cfg"
mkdir -p "$work/snap"

ours="cd '$work' && '$build/ccdpic5' --display=headless --snapshot=snap im920305 >/dev/null"
magick="'$convert' -size ${width}x${lines} -depth 8 'gray:$work/picture.raw' '$work/magick.png'"
netpbm="rawtopgm -headerskip $plain_header $width $lines '$work/plain0305' | pnmtopng >'$work/netpbm.png'"

# ccdpic5 ends with status 1 by design, hence --ignore-failure.
hyperfine --warmup 5 --min-runs 30 --ignore-failure \
  --export-markdown "$markdown" --export-json "$work/times.json" \
  --command-name ccdpic5 "$ours" \
  --command-name "ImageMagick convert" "$magick" \
  --command-name "rawtopgm | pnmtopng" "$netpbm"

for png in snap/000.png magick.png netpbm.png; do
  [ -s "$work/$png" ] || echo "compare.sh: warning: $png was not written" >&2
done

echo
echo "Table written to $markdown"
if command -v python3 >/dev/null 2>&1; then
  python3 - "$work/times.json" <<'PY'
import json, sys
runs = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
ours = runs.pop("ccdpic5")
name, best = min(runs.items(), key=lambda item: item[1])
ratio = best / ours
print(f"ccdpic5 {ours * 1e3:.1f} ms, fastest other ({name}) {best * 1e3:.1f} ms: "
      f"ccdpic5 is {ratio:.2f}x as fast")
PY
fi
