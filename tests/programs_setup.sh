# Sourced by the script tests that run the built programs from the outside:
# sets build_dir (the first argument) and repo, skips (exit 77) when the
# programs are not built, and gives the test a scratch directory $work that
# goes when the script ends.
build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[[ -x "$build_dir/ccdpic5" && -x "$build_dir/ccdpic4" ]] ||
  { echo "SKIP: programs not built"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
