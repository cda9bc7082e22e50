#!/usr/bin/env bash
# Builds ccdpic5 and shows the bundled sample picture: in a window when a
# display is reachable, otherwise headless with snapshots in out/sample/.
# Extra words are passed on: ./scripts/run-sample.sh --keys=F6,F7 or 800 view.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target ccdpic5

platform=()
words=()
for word in "$@"; do
  case "$word" in --*) platform+=("$word") ;; *) words+=("$word") ;; esac
done
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  mkdir -p "$root/out/sample"
  platform+=(--display=headless "--snapshot=$root/out/sample")
fi
cd "$root/samples"
status=0
"$build/ccdpic5" "${platform[@]}" im920305 "${words[@]}" || status=$?
[ -d "$root/out/sample" ] && echo "Snapshots: $root/out/sample" >&2
# The program ends with status 1 on every way out, the normal end included.
[ "$status" -le 1 ]
