#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each, one after the other, on a corpus
# per target under CORPUS_DIR (default BUILD_DIR/corpus), seeded first by
# fuzz-seeds.sh. Prints each target's closing lines; a crash, leak or
# timeout leaves its input in BUILD_DIR/artifacts/ and makes the script
# fail.
#
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS [CORPUS_DIR]
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR SECONDS [CORPUS_DIR]}" && pwd)
seconds=${2:?usage: $0 BUILD_DIR SECONDS [CORPUS_DIR]}
corpora=${3:-$build/corpus}
here=$(cd "$(dirname "$0")" && pwd)

"$here/fuzz-seeds.sh" "$build/make_sample" "$corpora"
mkdir -p "$build/artifacts"

# Longest input per target: the loader's must hold a picture past the row
# limit; the whole run takes long key lists from the start.
declare -A flags=(
  [loader_fuzz]="-max_len=400000"
  [run_fuzz]="-max_len=512 -len_control=0"
  [config_fuzz]="-max_len=256"
  [driver_fuzz]="-max_len=1024"
  [options_fuzz]="-max_len=512"
  [terminal_keys_fuzz]="-max_len=256"
)
status=0
for target in loader_fuzz run_fuzz config_fuzz driver_fuzz options_fuzz \
  terminal_keys_fuzz; do
  echo "== $target"
  failed=0
  # shellcheck disable=SC2086
  "$build/$target" ${flags[$target]} -max_total_time="$seconds" -timeout=20 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "$corpora/$target" >"$build/$target.log" 2>&1 || failed=1
  grep -E "DONE|^stat::|ERROR|SUMMARY" "$build/$target.log" |
    grep -v -E "stat::(slowest|peak_rss)" || true
  if [ "$failed" -ne 0 ]; then
    tail -n 40 "$build/$target.log"
    status=1
  fi
done
exit "$status"
