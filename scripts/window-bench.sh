#!/usr/bin/env bash
# Times key to new frame in the real window (ccd_bench's key_to_frame
# benchmarks) on a virtual X server, 1920 x 1080 unless SCREEN says
# otherwise (on 1024x768 the 640 x 480 window opens at scale 1).
#
#   [SCREEN=WxH] scripts/window-bench.sh [BUILD_DIR [ccd_bench options]]
set -euo pipefail
build=${1:-./build}
shift || true
[[ -x "$build/ccd_bench" ]] || { echo "window-bench.sh: $build/ccd_bench not built" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "window-bench.sh: Xvfb not found (apt-get install xvfb)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
trap '[[ -n "$xvfb_pid" ]] && kill "$xvfb_pid"; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${SCREEN:-1920x1080}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
[[ -s "$work/display" ]] || { echo "window-bench.sh: Xvfb does not start" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" \
  "$build/ccd_bench" --benchmark_filter=key_to_frame "$@"
