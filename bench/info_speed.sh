#!/usr/bin/env bash
# Times `ccdpic info` in each of its forms over a collection of COUNT im
# pictures of a good length (10,000 unless given), made by make_sample,
# with hyperfine: the words, JSON Lines and CSV, every file's SHA-256
# included, standard output to /dev/null.
#
#   bench/info_speed.sh [BUILD_DIR [COUNT [hyperfine options]]]
set -euo pipefail
build=$(realpath "${1:-./build}")
count=${2:-10000}
shift 2 || shift $# || true
for tool in "$build/ccdpic" "$build/make_sample"; do
  [[ -x "$tool" ]] || { echo "info_speed.sh: $tool not built" >&2; exit 1; }
done
command -v hyperfine >/dev/null ||
  { echo "info_speed.sh: hyperfine not found (apt-get install hyperfine)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pics"
# A few different pictures, each copied under many names.
for seed in 1 2 3 4; do
  "$build/make_sample" --kind=im --length=351937 --seed="$seed" \
    -o "$work/seed$seed"
done
python3 - "$work" "$count" <<'MAKE'
import shutil, sys
work, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    shutil.copyfile(f"{work}/seed{i % 4 + 1}", f"{work}/pics/im{i:05d}")
MAKE
cd "$work/pics"
ccdpic=$build/ccdpic
files=$(echo ./*)
hyperfine -N --warmup 2 "$@" \
  -n words "$ccdpic info --quiet $files" \
  -n json "$ccdpic info --json --quiet $files" \
  -n csv "$ccdpic info --csv --quiet $files"
