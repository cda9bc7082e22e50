#!/usr/bin/env bash
# Times ccdpic sheet run again over a folder it made, with nothing changed
# (hyperfine): every picture is read and hashed, its outputs hashed and
# found up to date, the page and montage pages made and compared, and
# nothing written. Beside it, the first run into a new folder.
# Usage: bench/sheet_again.sh [BUILD_DIR] [COUNT] [JOBS]
# BUILD_DIR needs ccdpic and make_sample; COUNT pictures (1000), -j JOBS
# (15). Extra hyperfine options go in HYPERFINE_OPTIONS.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
count=${2:-1000}
jobs=${3:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pictures"
for i in $(seq -w 1 "$count"); do
  "$build/make_sample" --kind=im --length=351937 \
    --time=$((699800865 + 10#$i * 600)) -o "$work/pictures/im$i"
done
cd "$work/pictures"
sheet=("$build/ccdpic" sheet -j "$jobs" --quiet)
"${sheet[@]}" --to="$work/sheet" im*
# shellcheck disable=SC2086
hyperfine -N --warmup 2 ${HYPERFINE_OPTIONS:-} \
  -n "sheet again, $count unchanged" "${sheet[*]} --to=$work/sheet $(echo im*)" \
  -n "sheet into a new folder" \
  --prepare "rm -rf $work/new" "${sheet[*]} --to=$work/new $(echo im*)"
