#!/usr/bin/env bash
# End to end through a real window: ccdpic5 runs on a virtual X server, keys
# are typed into its window, F12 makes it save what the window shows, and
# that screenshot must equal, pixel for pixel, the last snapshot of a
# headless run given the same keys.
#
# Usage: window_e2e_test.sh BUILD_DIR. Exit 77 (skipped) when no X server
# can be started, or the program or its sample files are not there yet.
set -u

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
program="$build_dir/ccdpic5"
picture="$repo/samples/im920305"
keys=(F6 Right F2 Down)

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

[[ -x "$program" ]] || skip "$program is not built"
[[ -f "$build_dir/ccdpic-window.so" ]] || skip "this build has no window display"
command -v Xvfb >/dev/null || skip "no Xvfb to run an X server"
for tool in xdotool compare xprop evilwm; do
  command -v "$tool" >/dev/null ||
    fail "$tool is needed (xdotool, imagemagick, x11-utils, evilwm)"
done
[[ -f "$picture" ]] || skip "the sample picture $picture is missing"
[[ -f "$repo/samples/special.cfg" ]] || skip "samples/special.cfg is missing"

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and names it once it accepts clients.
start_x_server() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  [[ -s "$work/display" ]] || return 1
  export DISPLAY=":$(head -n 1 "$work/display")"
}
start_x_server || skip "Xvfb does not start: $(cat "$work/xvfb.log")"

# The test's X server has no message bus beside it; pointing at a bus that
# is not there keeps the program from trying to start one, which it cannot
# do here and which leaves memory behind that a sanitizer build reports.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"

# A sanitizer report in a run's output is a failure even when the run ends.
check_clean() {
  ! grep -q -E "Sanitizer|runtime error" "$1" ||
    fail "$2 reported errors: $(cat "$1")"
}

# The picture by its own name in the working folder: the program tells
# the kind from the first 32 characters of the name as typed, which a
# long path to the checkout would fill.
cp "$repo/samples/special.cfg" "$picture" "$work/"
cd "$work" || fail "cannot enter $work"
picture=$(basename "$picture")

# What the program shows after the keys, from its own headless snapshots.
key_list=$(IFS=,; echo "${keys[*]}")
timeout 120 "$program" --display=headless --keys="$key_list" \
  --snapshot="$work/headless" "$picture" >"$work/headless.out" 2>&1
[[ $? -eq 124 ]] && fail "the headless run did not end"
check_clean "$work/headless.out" "the headless run"
expected=$(ls "$work"/headless/*.png 2>/dev/null | sort | tail -n 1)
[[ -n "$expected" ]] || fail "the headless run wrote no snapshot"

timeout 120 "$program" --display=window "$picture" \
  >"$work/window.out" 2>"$work/window.err" &
program_pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name ccdpic5 |
  head -n 1)
[[ -n "$window" ]] || fail "no window appeared: $(cat "$work/window.err")"
xdotool windowfocus --sync "$window" ||
  fail "the window cannot take the keyboard focus"
# Both of the window's title properties name the program, the file's last
# name part as the program writes it and the exposure time, and for the
# first seconds how to end.
named="ccdpic5 - IM920305 - 5/Mar/92 13:07:45 UTC"
title_properties() {  # the UTF-8 title, then the one of the C locale
  xprop -id "$window" _NET_WM_NAME WM_NAME 2>/dev/null |
    sed -n 's/^[A-Z_]*NAME([A-Z0-9_]*) = "\(.*\)"$/\1/p'
}
wanted=$(printf '%s\n%s' "$named - Alt+X or - ends" "$named - Alt+X or - ends")
[[ "$(title_properties)" == "$wanted" ]] ||
  fail "the window's title at the start is not '$named - Alt+X or - ends':" \
    "$(title_properties | tr '\n' '|')"
# The window carries the program's icon, 48 x 48 pixels.
xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (48 x 48)' ||
  fail "the window has no 48 x 48 icon"

# The window keeps keys in order, so the pauses only spread the typing out
# like a user's; the screenshot is taken when the program asks for the key
# after Down, that is once Down's drawing is complete.
for key in "${keys[@]}"; do
  xdotool key "$key" || fail "xdotool cannot type $key"
  sleep 0.3
done
sleep 0.5

# What the window itself shows: the screen scaled by a whole number, each
# screen pixel a square of the same colour, so taking every k-th pixel must
# give the headless snapshot back exactly.
import -window "$window" "$work/window.png" ||
  fail "cannot capture the window"
read -r win_w win_h < <(identify -format '%w %h' "$work/window.png")
read -r frame_w frame_h < <(identify -format '%w %h' "$expected")
scale=$((win_w / frame_w))
[[ $scale -ge 1 && $((scale * frame_w)) -eq $win_w &&
  $((scale * frame_h)) -eq $win_h ]] ||
  fail "the window is ${win_w}x${win_h}, not a whole multiple of ${frame_w}x${frame_h}"
convert "$work/window.png" -sample "${frame_w}x${frame_h}!" \
  "$work/window-sampled.png"
shown=$(compare -metric AE "$expected" "$work/window-sampled.png" null: 2>&1)
[[ "$shown" == "0" ]] ||
  fail "the window shows other pixels than the headless run ($shown differ)"

xdotool key F12 || fail "xdotool cannot type F12"
sleep 0.3
# The window's title tells where the screenshot went, for a few seconds.
title=$(xdotool getwindowname "$window")
[[ "$title" == *" - "*"ccdpic-shot-000.png"* ]] ||
  fail "the window's title does not tell the screenshot: '$title'"
# The message goes after its time, and the hint with it: the window's own
# timer brings the plain title back while the program waits for a key.
for _ in $(seq 150); do
  [[ "$(xdotool getwindowname "$window")" == "$named" ]] && break
  sleep 0.1
done
title=$(xdotool getwindowname "$window")
[[ "$title" == "$named" ]] ||
  fail "the window's title did not come back to '$named': '$title'"
# minus ends the run once the screenshot is saved.
xdotool key minus || fail "xdotool cannot type minus"

wait "$program_pid"
status=$?
program_pid=""
[[ $status -eq 124 ]] && fail "the windowed run did not end on minus"
check_clean "$work/window.err" "the windowed run"

shot="$work/ccdpic-shot-000.png"
[[ -f "$shot" ]] || fail "F12 saved no screenshot: $(cat "$work/window.err")"
grep -q "ccdpic-shot-000.png" "$work/window.err" ||
  fail "the screenshot's name was not reported on stderr"

# AE counts the pixels that differ; a size mismatch is an error (status 2).
differing=$(compare -metric AE "$expected" "$shot" null: 2>&1)
compare_status=$?
[[ $compare_status -eq 0 && "$differing" == "0" ]] ||
  fail "the window showed other pixels than the headless run" \
    "($differing differ; $(identify "$shot" "$expected" 2>&1 | tr '\n' ' '))"
echo "PASS: the window showed the headless run's screen ($(identify -format '%wx%h' "$shot"))"

# The window's start-up options. The size of a window that has just
# appeared, and the smallest size it asks for: "WxH MINWxMINH".
window_size() {  # window_size OPTION...
  timeout 60 "$program" --display=window "$@" "$picture" \
    >/dev/null 2>"$work/size.err" &
  program_pid=$!
  local id
  id=$(timeout 30 xdotool search --sync --onlyvisible --name ccdpic5 | head -n 1)
  sleep 0.5
  local size minimum
  size=$(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: //p')
  minimum=$(xprop -id "$id" WM_NORMAL_HINTS |
    sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p')
  xdotool windowfocus --sync "$id" key minus
  wait "$program_pid"
  program_pid=""
  check_clean "$work/size.err" "the run with $*"
  echo "$size ${minimum:-none}"
}
got=$(window_size --scale=1)
[[ "$got" == "640x480 640x480" ]] ||
  fail "--scale=1 gave size and minimum size $got, wanted 640x480 640x480"
got=$(window_size --scale 3)
[[ "$got" == "1920x1440 640x480" ]] ||
  fail "--scale 3 gave $got, wanted 1920x1440 640x480"
# Filling the screen takes a window manager.
evilwm >"$work/wm.log" 2>&1 &
wm_pid=$!
sleep 0.5
got=$(window_size --fullscreen)
kill "$wm_pid" 2>/dev/null
wait "$wm_pid" 2>/dev/null
[[ "${got%% *}" == "1920x1080" ]] ||
  fail "--fullscreen gave a window of ${got%% *}, wanted 1920x1080"
echo "PASS: --scale and --fullscreen size the window, which keeps its minimum size"
