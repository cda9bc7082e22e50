#!/usr/bin/env bash
# Builds the web site with emscripten and checks it in headless Chromium
# against the native programs, file= against servers that answer badly,
# and ccdpic's contact sheet there too:
# ./scripts/web-tests.sh [NATIVE_BUILD_DIR] [WEB_BUILD_DIR] [extra CMake
# options for the web build]. The native build dir needs ccdpic5, ccdpic4,
# ccdpic and make_sample (built here when missing). Exits
# non-zero when a check fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=${1:-$root/build}
web=${2:-$root/build-web}
shift $(($# < 2 ? $# : 2))

"$root/scripts/deps.sh"
if [ ! -x "$native/ccdpic5" ] || [ ! -x "$native/ccdpic4" ] ||
  [ ! -x "$native/ccdpic" ] || [ ! -x "$native/make_sample" ]; then
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$native" -j"$(nproc)" --target ccdpic5 ccdpic4 ccdpic \
    make_sample
fi
emcmake cmake -S "$root" -B "$web" -DCCD_WEB=ON "$@" >/dev/null
cmake --build "$web" -j"$(nproc)" --target site
npm ci --prefix "$root/tests/web" --no-audit --no-fund --loglevel=error
node "$root/tests/web/site_test.mjs" "$web/site" "$native" "$root/samples"
node "$root/tests/web/sheet_test.mjs" "$native"
node "$root/tests/web/page_test.mjs" "$web/site" "$native" "$root/samples"
node "$root/tests/web/fetch_test.mjs" "$web/site" "$native" "$root/samples"
