#!/usr/bin/env bash
# The real programs given bad files: special.cfg, SVGA256.BGI and the
# picture as an endless device, as a FIFO without a writer and as a file
# of 1 GiB, a picture past 4 GiB, a pipe with a writer; and ccdpic4 on a
# terminal giving its start-up reports back at the end. Each run must end
# (a hang is cut off after 20 seconds and fails) with the program's own
# message and status.
#
# Usage: bad_input_test.sh BUILD_DIR. Exit 77 when the programs are not
# built.
set -u

# shellcheck source=tests/programs_setup.sh
source "$(dirname "$0")/programs_setup.sh"
cd "$work" || exit 1

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# run NAME WANTED_STATUS WANTED_TEXT PROGRAM ARGS...: runs the program
# headless in the current directory.
run() {
  local name=$1 status=$2 text=$3 program=$4
  shift 4
  local got=0
  timeout 20 "$build_dir/$program" --display=headless "$@" >out.txt 2>err.txt ||
    got=$?
  [[ $got -eq $status ]] || fail "$name: status $got, wanted $status"
  grep -qF -- "$text" out.txt || fail "$name: no '$text' on the text screen"
}
fresh() {  # a directory with the samples, special.cfg and SVGA256.BGI
  cd "$work" && rm -rf run && mkdir run && cd run || exit 1
  cp "$repo/samples/im920305" "$repo/samples/special.cfg" \
    "$repo/samples/SVGA256.BGI" .
}
gib_after() {  # FILE TEXT: TEXT, then zero bytes up to 1 GiB (sparse)
  printf '%s' "$2" >"$1" && truncate -s 1G "$1"
}

# special.cfg
fresh && rm special.cfg && ln -s /dev/zero special.cfg
run "special.cfg /dev/zero" 1 "Bad Configuration File special.cfg" ccdpic5 im920305
fresh && rm special.cfg && mkfifo special.cfg
run "special.cfg FIFO" 1 "Bad Configuration File special.cfg" ccdpic5 im920305
fresh && gib_after special.cfg "VGA640x480 5f"$'\n'
run "special.cfg 1 GiB" 1 "Mode Entered as 0x5f" ccdpic5 im920305
fresh && gib_after special.cfg "VGA640x480 5f"
run "special.cfg 1 GiB in a word" 1 "Bad Configuration File" ccdpic5 im920305

# The driver file
invalid="InitGraph ERROR : Invalid device driver file (SVGA256.BGI)."
fresh && rm SVGA256.BGI && ln -s /dev/zero SVGA256.BGI
run "SVGA256.BGI /dev/zero" 1 "$invalid" ccdpic4 im920305
fresh && rm SVGA256.BGI && mkfifo SVGA256.BGI
run "SVGA256.BGI FIFO" 1 "$invalid" ccdpic4 im920305
fresh && gib_after SVGA256.BGI "$(cat "$repo/samples/SVGA256.BGI")"$'\n'
run "SVGA256.BGI 1 GiB" 1 "$invalid" ccdpic4 im920305
fresh && printf 'SVGA256 graphics driver\n2 640 480 15f\n' >SVGA256.BGI
run "SVGA256.BGI mode past FFh" 1 "$invalid" ccdpic4 im920305

# The picture
fresh && mkfifo im1
run "picture FIFO" 1 "Row Count is   0 of 576 rows" ccdpic5 im1
run "picture /dev/zero" 1 "File cannot be correctly 'repaired'." ccdpic5 /dev/zero
run "picture from a pipe" 0 "Row Count is 576 of 576 rows" ccdpic4 <(cat "$repo/samples/ccd99")
fresh && truncate -s $(((1 << 32) + 351937)) ccd99
run "picture past 4 GiB" 1 "has a filesize different to previous formats" ccdpic5 ccd99
grep -qF "File cannot be correctly 'repaired'." out.txt ||
  fail "picture past 4 GiB: not refused at the row limit"

# Words with control bytes: no byte below 20h but the line feed, nor 7Fh,
# reaches standard output or standard error raw.
raw_controls() { cat "$@" | LC_ALL=C grep -c -P '[\x01-\x09\x0b-\x1f\x7f]'; }
evil=$'\e]0;title\a\e[2J\r\x7f'
fresh && cp im920305 "im$evil"
for words in "im$evil" "--bogus$evil im920305" "--keys=F1,$evil im920305" \
  "--snapshot=im920305/$evil im920305" "--keys-file=$evil im920305" \
  "missing$evil"; do
  for program in ccdpic5 ccdpic4; do
    IFS=' ' read -r -a argv <<<"$words"
    timeout 20 "$build_dir/$program" --display=headless "${argv[@]}" \
      >out.txt 2>err.txt
    [[ $(raw_controls out.txt err.txt) -eq 0 ]] ||
      fail "$program $words: a control byte reached the output raw"
  done
done

# ccdpic4 on a terminal ends with its start-up reports on the screen.
if command -v tmux >/dev/null; then
  fresh
  socket="$work/tmux"
  tmux -S "$socket" new-session -d -x 80 -y 25 \
    "'$build_dir/ccdpic4' --display=headless im920305; echo status=\$?; sleep 30"
  for _ in $(seq 1 100); do
    screen=$(tmux -S "$socket" capture-pane -p 2>/dev/null)
    [[ "$screen" == *status=* ]] && break
    sleep 0.1
  done
  tmux -S "$socket" kill-server 2>/dev/null
  for text in "SKYFRAME - Version 4.2" "This file has no Data Corruption." \
    "Row Count is 575 of 576 rows" "status=0"; do
    [[ "$screen" == *"$text"* ]] || fail "ccdpic4 terminal: no '$text' at the end"
  done
else
  echo "tmux missing: the terminal check is left out"
fi

[[ $failures -eq 0 ]] && echo "all checks passed"
exit $((failures > 0))
