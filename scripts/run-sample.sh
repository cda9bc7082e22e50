#!/usr/bin/env bash
# Builds ccdpic5 and shows the bundled sample picture: in a window when a
# display is reachable, otherwise in this terminal, otherwise (no terminal
# either) headless with snapshots in out/sample/.
# Extra words are passed on: ./scripts/run-sample.sh --keys=F6,F7 or view
# nomean; with 800 the run starts in samples/800/, whose special.cfg names
# the 800 x 600 mode the layout needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build

"$root/scripts/deps.sh" run
# A first configuration leaves out the tests and benchmarks, whose packages
# only ./scripts/run-tests.sh installs; a build tree that has them keeps them.
first=()
[ -f "$build/CMakeCache.txt" ] || first=(-DCCD_TESTS=OFF -DCCD_BENCH=OFF)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${first[@]}" \
  >/dev/null
cmake --build "$build" -j"$(nproc)" --target ccdpic5

platform=()
words=()
for word in "$@"; do
  case "$word" in --*) platform+=("$word") ;; *) words+=("$word") ;; esac
done
# Each run starts a series of its own.
snapshots=$root/out/sample
rm -rf "$snapshots"
headless=0
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && ! { [ -t 0 ] && [ -t 1 ]; }; then
  headless=1
  platform+=(--display=headless "--snapshot=$snapshots")
fi
picture=im920305
folder=$root/samples
for word in "${words[@]}"; do
  [ "$word" = 800 ] && folder=$root/samples/800 && picture=../im920305
done
cd "$folder"
status=0
"$build/ccdpic5" "${platform[@]}" "$picture" "${words[@]}" || status=$?
[ $headless -eq 1 ] && [ -d "$snapshots" ] && echo "Snapshots: $snapshots" >&2
# The program ends with status 1 on every way out, the normal end included.
[ "$status" -le 1 ]
