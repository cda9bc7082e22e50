#!/usr/bin/env bash
# Writes a seed corpus for each fuzz target under OUT_DIR/<target>/: for
# the loader, pictures of every kind at the good lengths and at the length
# where the 600-row limit refuses them (and one byte short of it); for the
# whole run, both programs with long key lists; for the other targets,
# valid inputs to start from.
#
# Usage: scripts/fuzz-seeds.sh MAKE_SAMPLE OUT_DIR
set -euo pipefail
make_sample=${1:?usage: $0 MAKE_SAMPLE OUT_DIR}
out=${2:?usage: $0 MAKE_SAMPLE OUT_DIR}
# A folder for every target fuzz/targets.txt lists.
while read -r target _; do
  [[ -z "$target" || "$target" == \#* ]] || mkdir -p "$out/$target"
done <"$(dirname "$0")/../fuzz/targets.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Loader input: one byte with the name's length, the name, the file.
loader_seed() {  # NAME KIND LENGTH
  "$make_sample" --kind="$2" --length="$3" -o "$work/picture"
  { printf "\\x$(printf %02x "${#1}")%s" "$1"; cat "$work/picture"; } \
    >"$out/loader_fuzz/$2-$3"
}
for seed in "ccd99 plain 366381" "im9999 im 366630" "ccd92.act act 366714"; do
  read -r name kind limit <<<"$seed"
  for length in 351937 352192 $((limit - 1)) "$limit"; do
    loader_seed "$name" "$kind" "$length"
  done
done

# Whole run: six choice bytes, then keys (extended keys as 0 and a scan
# code): F2, Up, Down, Ins, Del, PgUp, PgDn, F5 to F8, Left, Right, Home,
# End, over and over.
keys=""
for round in $(seq 1 8); do
  for scan in 3c 48 50 52 53 49 51 3f 40 41 42 4b 4d 47 4f; do
    keys+="\\x00\\x$scan"
  done
done
printf "\\x00\\x00\\x96\\x00\\x20\\x0c$keys" >"$out/run_fuzz/ccdpic5-im"
printf "\\x15\\x01\\x50\\x01\\x40\\x0a$keys" >"$out/run_fuzz/ccdpic5-800"
printf "\\x09\\x00\\x30\\x00\\x10\\x0c$keys" >"$out/run_fuzz/ccdpic4-act"
printf "\\x13\\x02\\x10\\x80\\x00\\x40$keys" >"$out/run_fuzz/ccdpic4-800"
printf "\\x06\\x02\\x00\\x00\\x00\\x00F2q" >"$out/run_fuzz/row-limit"

printf 'VGA640x480 5f\n' >"$out/config_fuzz/640"
printf 'SVGA800x600\n0x5C\n' >"$out/config_fuzz/800"
printf 'name 101 more words' >"$out/config_fuzz/101"

driver='SVGA256 graphics driver\n2 640 480 5f\n3 800 600 5c\n'
printf "\\x0a$driver" >"$out/driver_fuzz/640"
printf "\\x8b$driver" >"$out/driver_fuzz/800-in-directory"

printf -- '--display\0headless\0--keys\0F1,F2,Minus\0--snapshot=shots\0im9999\0800' \
  >"$out/options_fuzz/values"
printf -- '--keys=PgUp,x\0--keys-file=-\0--\0--odd\0view' >"$out/options_fuzz/keys"
printf -- '--help=\033]0;x\007\0pic' >"$out/options_fuzz/escape"

# Terminal keys: a piece size, then the sequences of xterm and the Linux
# console for the program's keys, Alt+X and minus.
printf '\x03\eOP\e[15~\e[17~\e[18~\e[19~\e[A\e[B\e[C\e[D\e[2~\e[3~\e[5~\e[6~\e[H\e[F\e[1;5D\e[[A\ex-' \
  >"$out/terminal_keys_fuzz/xterm"
