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

# The targets and their options, as fuzz/targets.txt lists them; a target
# that was not built (no terminal display) is left out.
status=0
while read -r target _ options; do
  [[ -z "$target" || "$target" == \#* ]] && continue
  [[ -x "$build/$target" ]] || continue
  echo "== $target"
  failed=0
  # shellcheck disable=SC2086
  "$build/$target" $options -max_total_time="$seconds" -timeout=20 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "$corpora/$target" >"$build/$target.log" 2>&1 || failed=1
  grep -E "DONE|^stat::|ERROR|SUMMARY" "$build/$target.log" |
    grep -v -E "stat::(slowest|peak_rss)" || true
  if [ "$failed" -ne 0 ]; then
    tail -n 40 "$build/$target.log"
    status=1
  fi
done <"$here/../fuzz/targets.txt"
exit "$status"
