#!/usr/bin/env bash
# Records what both programs show for a fixed set of runs: for each run the
# exit status, the plain text screen, the messages on standard error and the
# snapshot PNGs, and for each program, sample and set of words the exported
# picture, under OUT_DIR.
# Two recordings of different builds compare with `diff -r`, so a change
# meant to keep behaviour can show that every screen stayed byte-identical.
#
# Usage: scripts/screens.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR OUT_DIR}" && pwd)
out=${2:?usage: $0 BUILD_DIR OUT_DIR}
repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)

keysets=("" "F6,F7,F8,F5" "F2,Up,Up,Down,Ins,Del,PgUp,PgDn,PgDn"
  "Right,Right,Left,Left,Left" "Home,End,F6,Home" "F2,Ins,Ins,F5,F7,Minus")
wordsets=("" "800" "view nomean" "nomsg" "800 view" "nomean")
samples=(im920305 ccd92.act ccd99)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A fresh folder for one run: the sample, the font, and special.cfg naming
# the 800 x 600 mode when the words ask for that layout.
prepare_run() {
  local run=$1 sample=$2
  shift 2
  mkdir -p "$run/shots"
  cp "$repo/samples/$sample" "$repo/samples/SVGA256.BGI" "$run/"
  if [[ " $* " == *" 800 "* ]]; then
    echo "SVGA800x600 5c" >"$run/special.cfg"
  else
    cp "$repo/samples/special.cfg" "$run/"
  fi
}

# Status, text screen and messages of the run in $run, into $out/$name.
keep_run() {
  local run=$1 name=$2 status=$3
  mkdir -p "$out/$name"
  echo "$status" >"$out/$name/status"
  cp "$run/stdout" "$out/$name/screen.txt"
  cp "$run/stderr" "$out/$name/messages.txt"
}

for prog in ccdpic5 ccdpic4; do
  for sample in "${samples[@]}"; do
    for wi in "${!wordsets[@]}"; do
      read -r -a words <<<"${wordsets[$wi]}"
      for ki in "${!keysets[@]}"; do
        name="$prog-$sample-w$wi-k$ki"
        run="$work/$name"
        prepare_run "$run" "$sample" "${words[@]}"
        keys=()
        [ -n "${keysets[$ki]}" ] && keys=("--keys=${keysets[$ki]}")
        status=0
        (cd "$run" && "$build/$prog" --display=headless --snapshot=shots \
          "${keys[@]}" "$sample" "${words[@]}" >stdout 2>stderr) || status=$?
        keep_run "$run" "$name" "$status"
        cp "$run/shots/"*.png "$out/$name/" 2>/dev/null || true
      done
      name="$prog-$sample-w$wi-export"
      run="$work/$name"
      prepare_run "$run" "$sample" "${words[@]}"
      status=0
      (cd "$run" && "$build/$prog" --display=headless --export=export.png \
        "$sample" "${words[@]}" >stdout 2>stderr) || status=$?
      keep_run "$run" "$name" "$status"
      cp "$run/export.png" "$out/$name/" 2>/dev/null || true
    done
  done
done
echo "recorded $(ls "$out" | wc -l) runs in $out"
