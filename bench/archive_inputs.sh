#!/usr/bin/env bash
# Times ccdpic over many files, in one hyperfine series for every build
# given, so that two builds (say main's and a branch's) are measured under
# the same load:
#
# - 1,000 im pictures exported as PNG with -j 15 (--force, into one folder);
# - `info --json` over 10,000 files named on the command line (the SHA-256
#   of each included);
# - `info --json -r` over the same 10,000 files as a tree of 100 folders,
#   which adds the walk (builds that know -r only).
#
#   bench/archive_inputs.sh BUILD_DIR [OTHER_BUILD_DIR...]
#
# Each build needs ccdpic, the first make_sample too (a Release build gives
# the figures of docs/speed.md). RUNS sets hyperfine's runs (default 20);
# the markdown tables go to standard output. Needs hyperfine.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: bench/archive_inputs.sh BUILD_DIR [OTHER_BUILD_DIR...]" >&2
  exit 2
fi
command -v hyperfine >/dev/null || {
  echo "archive_inputs.sh: hyperfine not found (apt-get install hyperfine)" >&2
  exit 1
}
builds=()
for dir in "$@"; do
  builds+=("$(cd "$dir" && pwd)")
done
runs=${RUNS:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"${builds[0]}/make_sample" --kind=im --length=351937 -o "$work/one"
mkdir -p "$work/export" "$work/tree"
for i in $(seq -w 0 999); do
  cp "$work/one" "$work/export/im$i"
done
for folder in $(seq -w 0 99); do
  mkdir "$work/tree/d$folder"
  for i in $(seq -w 0 99); do
    ln "$work/export/im0$i" "$work/tree/d$folder/im$i" 2>/dev/null ||
      cp "$work/one" "$work/tree/d$folder/im$i"
  done
done

# The names of the same files, as the shell gives them.
names='d*/im*'

table() {
  local what=$1
  shift
  echo "### $what"
  echo
  hyperfine --runs "$runs" --warmup 2 --export-markdown "$work/t.md" \
    "$@" >/dev/null
  cat "$work/t.md"
  echo
}

export_runs=()
info_runs=()
walk_runs=()
for b in "${builds[@]}"; do
  export_runs+=(--command-name "$b"
    "cd $work/export && $b/ccdpic export --force -j 15 --to=$work/out im*")
  info_runs+=(--command-name "$b"
    "cd $work/tree && $b/ccdpic info --json $names")
  if "$b/ccdpic" info -r "$work/tree/d00" >/dev/null 2>&1; then
    walk_runs+=(--command-name "$b" "cd $work/tree && $b/ccdpic info --json -r .")
  fi
done

table "1,000 exports, -j 15" "${export_runs[@]}"
table "info --json over 10,000 files named" "${info_runs[@]}"
if [ ${#walk_runs[@]} -gt 0 ]; then
  table "info --json -r over a tree of 10,000 files" "${walk_runs[@]}"
fi
