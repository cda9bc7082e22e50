#!/usr/bin/env bash
# The real programs from the outside, as a script would run them: in a
# directory of their own with the bundled samples, headless, stdout not a
# terminal. Checks the exit status, the text screen printed once as plain
# text, and the snapshots written.
#
# Usage: programs_cli_test.sh BUILD_DIR. Exit 77 when the programs are not
# built.
set -u

# shellcheck source=tests/programs_setup.sh
source "$(dirname "$0")/programs_setup.sh"
# The user's and the system's configuration directories are the test's own.
export XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/system-config"
cp "$repo/samples/im920305" "$repo/samples/ccd99" "$repo/samples/special.cfg" \
  "$repo/samples/SVGA256.BGI" "$work/"
cd "$work" || exit 1

failures=0
expect() {  # expect WHAT ACTUAL WANTED
  if [[ "$2" != "$3" ]]; then
    echo "FAIL: $1: got '$2', wanted '$3'"
    failures=$((failures + 1))
  fi
}
png_size() { identify -format '%wx%h %[type]' "$1" 2>/dev/null || echo none; }

# ccdpic5 on the im sample: start-up views, then F6 and the end.
"$build_dir/ccdpic5" --display=headless --keys=F6 --snapshot=shots5 \
  im920305 >out5.txt 2>err5.txt
expect "ccdpic5 status" "$?" 1
expect "ccdpic5 line 1" "$(sed -n 1p out5.txt)" "SKYFRAME - Version 5.1"
expect "ccdpic5 verdict" "$(sed -n 9p out5.txt)" "This file has no Data Corruption."
expect "ccdpic5 report" "$(sed -n 14p out5.txt)" \
  "This equates to 5/Mar/92 at 13:07:45 UTC"
expect "ccdpic5 counter" "$(sed -n 16p out5.txt)" "Row Count is 575 of 576 rows"
expect "ccdpic5 mode" "$(sed -n 17p out5.txt)" "Mode Entered as 0x5f"
expect "ccdpic5 text screen printed once" "$(wc -l <out5.txt)" 25
expect "ccdpic5 stderr" "$(cat err5.txt)" ""
expect "ccdpic5 snapshots" "$(ls shots5 | tr '\n' ' ')" "000.png 001.png "
if command -v identify >/dev/null; then
  expect "ccdpic5 snapshot" "$(png_size shots5/001.png)" "640x480 Palette"
fi

# The README's picture is what the program draws of the sample at start-up.
if command -v compare >/dev/null; then
  differ=$(compare -metric AE shots5/000.png "$repo/samples/im920305.png" \
    null: 2>&1)
  expect "README picture differs in pixels" "$differ" 0
fi

# No argument: banner and usage, status 1.
"$build_dir/ccdpic5" --display=headless >usage.txt 2>usage.err
expect "usage status" "$?" 1
expect "usage line" "$(sed -n 9p usage.txt)" \
  "Usage: ccdpic5 <filename> [800] [nomean] [view]"
expect "usage pointer" "$(cat usage.err)" \
  "Try 'ccdpic5 --help' for the platform options, or 'man ccdpic5' for the whole manual."

# A long path whose first 32 characters hide the im kind: the host's note on
# it comes after the run, below the text screen, into the same output.
mkdir -p pictures/of/the/second/pass/xy
cp im920305 pictures/of/the/second/pass/xy/
"$build_dir/ccdpic5" --display=headless pictures/of/the/second/pass/xy/im920305 \
  >long.txt 2>&1
expect "long name status" "$?" 1
expect "long name screen first" "$(sed -n 1p long.txt)" "SKYFRAME - Version 5.1"
expect "long name note last" "$(sed -n 26p long.txt | cut -c1-48)" \
  "ccdpic5: note: only the first 32 characters of '"
expect "long name lines" "$(wc -l <long.txt)" 26

# ccdpic4 on the plain sample needs no special.cfg, and ends with status 0.
rm special.cfg
"$build_dir/ccdpic4" --display=headless --snapshot=shots4 ccd99 >out4.txt
expect "ccdpic4 status" "$?" 0
expect "ccdpic4 line 1" "$(sed -n 1p out4.txt)" "SKYFRAME - Version 4.2"
expect "ccdpic4 counter" "$(sed -n 12p out4.txt)" "Row Count is 576 of 576 rows"
expect "ccdpic4 snapshots" "$(ls shots4 | tr '\n' ' ')" "000.png "

# ccdpic5 without special.cfg stops after loading.
"$build_dir/ccdpic5" --display=headless ccd99 >nocfg.txt 2>nocfg.err
expect "no special.cfg status" "$?" 1
expect "no special.cfg line" "$(sed -n 14p nocfg.txt)" \
  "Cannot Open Configuration File special.cfg"

expect "no special.cfg note" "$(cut -d';' -f1 nocfg.err 2>/dev/null | cut -d, -f1-3)" \
  "ccdpic5: special.cfg is not in the current directory, $XDG_CONFIG_HOME/ccdpic/, $XDG_CONFIG_DIRS/ccdpic/"
expect "no special.cfg note end" "$(cut -d';' -f2 nocfg.err 2>/dev/null)" \
  " it holds a name and the video mode in hexadecimal, for instance the line 'VGA640x480 5f'"

mkdir -p pics
cp im920305 pics/
# The 800 layout with the 640 x 480 special.cfg: the run goes on clipped, as
# it always did, and the host says after it which line gives the mode; the
# 800 example of the samples gives it.
cp "$repo/samples/special.cfg" .
"$build_dir/ccdpic5" --display=headless --snapshot=small im920305 800 \
  >small.txt 2>small.err
expect "800 with 640 x 480 status" "$?" 1
expect "800 with 640 x 480 note" "$(cat small.err)" \
  "ccdpic5: note: the 800 layout needs an 800 x 600 video mode, but special.cfg named mode 0x5F, 640 x 480, so the screen was cut; the line 'SVGA800x600 5c' in special.cfg gives one"
rm special.cfg
(cd "$repo/samples/800" && "$build_dir/ccdpic5" --display=headless \
  --snapshot="$work/large" ../im920305 800 >"$work/large.txt" 2>"$work/large.err")
expect "800 example mode" "$(sed -n 17p large.txt)" "Mode Entered as 0x5c"
expect "800 example stderr" "$(cat large.err)" ""
expect "800 example screen" "$(png_size large/000.png)" "800x600 Palette"
# special.cfg from the system's configuration directory when not here and
# not in the user's; the user's comes before it.
mkdir -p "$XDG_CONFIG_DIRS/ccdpic"
echo "SVGA800x600 5c" >"$XDG_CONFIG_DIRS/ccdpic/special.cfg"
"$build_dir/ccdpic5" --display=headless pics/im920305 >system.txt 2>system.err
expect "system configuration mode" "$(sed -n 17p system.txt)" \
  "Mode Entered as 0x5c"
expect "system configuration stderr" "$(cat system.err)" ""

# special.cfg from the user's configuration directory when not here.
mkdir -p "$XDG_CONFIG_HOME/ccdpic"
cp "$repo/samples/special.cfg" "$XDG_CONFIG_HOME/ccdpic/"
"$build_dir/ccdpic5" --display=headless pics/im920305 >path.txt 2>path.err
expect "configured run status" "$?" 1
expect "configured run mode" "$(sed -n 17p path.txt)" "Mode Entered as 0x5f"
# A directory in the name still leaves the im kind with its time stamp.
expect "path run report" "$(sed -n 14p path.txt)" \
  "This equates to 5/Mar/92 at 13:07:45 UTC"
expect "path run stderr" "$(cat path.err)" ""

# ccdpic4 without its driver file anywhere names the places it looked in.
(cd pics && "$build_dir/ccdpic4" --display=headless im920305 >../nobgi.txt \
  2>../nobgi.err)
expect "no driver status" "$?" 1
expect "no driver line" "$(grep -c 'InitGraph ERROR : Device driver file not found (SVGA256.BGI).' nobgi.txt)" 1
expect "no driver note" "$(cut -c1-65 nobgi.err)" \
  "ccdpic4: SVGA256.BGI is not in SVGA256/, the current directory, /"

# Snapshots of an earlier run are not mixed with a new run's.
"$build_dir/ccdpic5" --display=headless --snapshot=shots5 im920305 \
  >again.txt 2>again.err
expect "used snapshot folder status" "$?" 2
expect "used snapshot folder message" "$(sed -n 1p again.err)" \
  "ccdpic5: option '--snapshot': the directory 'shots5' already holds snapshots (000.png to 001.png); remove them or choose another directory"

# Without any display and without snapshots the host says why and how to
# see more.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  "$build_dir/ccdpic5" im920305 </dev/null >/dev/null 2>unseen.err
expect "headless run status" "$?" 1
expect "headless run note" "$(cat unseen.err)" \
  "ccdpic5: no window (no display to open a window on) and no terminal display (standard input and output are not terminals), so the run was headless and showed nothing; to see the screen, run it in a terminal or where a window can open, or write it to PNG files with --snapshot=DIR"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  "$build_dir/ccdpic5" --snapshot=seen im920305 >/dev/null 2>seen.err
expect "snapshot run note" "$(cat seen.err)" ""

# Runs without a window map no SDL library: the window display is a module
# loaded only when a window is opened.
sdl_mapped() {  # sdl_mapped COMMAND...: the SDL files the dynamic loader opens
  LD_DEBUG=libs "$@" 2>&1 >/dev/null | grep -o -i 'file=[^ ]*sdl[^ ]*' |
    sort -u | tr '\n' ' '
}
cp "$repo/samples/special.cfg" .
expect "SDL in a headless run" \
  "$(sdl_mapped "$build_dir/ccdpic5" --display=headless --snapshot=ld im920305)" ""
expect "SDL in a run without a desktop" "$(sdl_mapped env -u DISPLAY \
  -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$build_dir/ccdpic4" ccd99)" ""
expect "SDL for --help" "$(sdl_mapped "$build_dir/ccdpic5" --help)" ""
expect "SDL for --version" "$(sdl_mapped "$build_dir/ccdpic5" --version)" ""

# Where the window module is looked for: beside the program, then in the
# library directory of an installed layout. The dummy video driver shows no
# picture, so a module that loads says there is no display.
window_refusal() {  # window_refusal PROGRAM: status and message of --display=window
  local message
  message=$(SDL_VIDEODRIVER=dummy "$1" --display=window ccd99 2>&1 >/dev/null)
  echo "$? $(head -n 1 <<<"$message" | sed 's/^[^:]*: //')"
}
if [[ -f "$build_dir/ccdpic-window.so" ]]; then
  expect "window from the build tree" "$(window_refusal "$build_dir/ccdpic5")" \
    "2 option '--display=window': no display to open a window on"
  mkdir alone
  cp "$build_dir/ccdpic5" alone/
  refusal=$(window_refusal alone/ccdpic5)
  expect "window without its module" "${refusal%%loaded:*}loaded" \
    "2 option '--display=window': the window display cannot be loaded"
  if cmake --install "$build_dir" --prefix "$work/inst" >/dev/null 2>&1; then
    mkdir -p inst/bin
    cp "$build_dir/ccdpic5" inst/bin/
    expect "window from an installed layout" "$(window_refusal inst/bin/ccdpic5)" \
      "2 option '--display=window': no display to open a window on"
  else
    echo "FAIL: cmake --install of $build_dir"
    failures=$((failures + 1))
  fi
fi

[[ $failures -eq 0 ]] && echo "all checks passed"
exit $((failures > 0))
