#!/usr/bin/env bash
# The man pages: each renders through man and groff without a single
# warning, and its KEYS section lists exactly the keys that do something in
# the program, with the ones marked "edit mode" doing nothing in a plain
# view. The keys are tried on the real programs, headless, with snapshots.
#
# Usage: man_pages_test.sh BUILD_DIR. Exit 77 when man is not installed or
# the programs are not built.
set -u

command -v man >/dev/null || { echo "SKIP: man is not installed"; exit 77; }
# shellcheck source=tests/programs_setup.sh
source "$(dirname "$0")/programs_setup.sh"
export XDG_CONFIG_HOME="$work/config"
cp "$repo/samples/im920305" "$repo/samples/special.cfg" \
  "$repo/samples/SVGA256.BGI" "$work/"
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Every key the host can type, one printable character among them.
all_keys=(F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 Up Down Left Right Ins Del Home End
  PgUp PgDn AltX Minus x)

# The keys of a page's KEYS section, one per line as "NAME" or "NAME edit"
# (marked as acting in edit mode only), with the host's key names.
page_keys() {
  awk '
    /^\.SH/ { in_keys = ($2 == "KEYS") }
    !in_keys { next }
    /^\.TP/ { want = 1; next }
    want {
      want = 0
      line = $0
      sub(/^\.B[R]? /, "", line)
      gsub(/"/, "", line)
      n = split(line, words, " ")
      for (i = 1; i <= n; i++) if (words[i] != "or") keys[++count] = words[i]
      mark = 1
      next
    }
    mark { mark = 0; if ($0 ~ /^\.I Edit mode/) for (k in keys) edit[keys[k]] = 1
           for (k in keys) print keys[k] (edit[keys[k]] ? " edit" : "")
           delete keys; count = 0 }
  ' "$1" | sed -e 's/^Alt+X/AltX/' -e 's/^\\-/Minus/' | sort
}

# Snapshots of a headless run with the given keys, in folder $1.
shots() {
  local dir=$1 keys=$2
  shift 2
  "$program" --display=headless --keys="$keys" --snapshot="$dir" "$@" \
    im920305 >/dev/null 2>&1
  ls "$dir" | wc -l
}

for program_name in ccdpic5 ccdpic4; do
  page="$repo/man/$program_name.1"
  program="$build_dir/$program_name"

  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >"$work/page.txt")
  [[ -z "$warnings" ]] || fail "$page: $warnings"
  grep -q "^KEYS" "$work/page.txt" || fail "$page renders no KEYS section"

  # What each key does on the real program: ends the run, changes the
  # start-up screen (edit mode), changes a plain view.
  observed=()
  for key in "${all_keys[@]}"; do
    count=$(shots "$work/$program_name-$key" "$key,F1")
    if [[ $count -eq 1 ]]; then
      observed+=("$key")
      continue
    fi
    cmp -s "$work/$program_name-$key/000.png" \
      "$work/$program_name-$key/001.png" || observed+=("$key")
  done
  documented=$(page_keys "$page")
  [[ "$(cut -d' ' -f1 <<<"$documented" | tr '\n' ' ')" == \
    "$(printf '%s\n' "${observed[@]}" | sort | tr '\n' ' ')" ]] ||
    fail "$program_name: the page's keys ($(cut -d' ' -f1 <<<"$documented" |
      tr '\n' ' ')) are not the keys that act ($(printf '%s\n' \
      "${observed[@]}" | sort | tr '\n' ' '))"

  # --help names the same keys, and the option words.
  help=$("$program" --help)
  for word in 800 nomean view nomsg; do
    grep -q "^  $word " <<<"$help" || fail "$program_name --help: no $word"
  done
  while read -r key mark; do
    case $key in AltX) shown=Alt+X ;; Minus) shown=- ;; *) shown=$key ;; esac
    grep -q -F -- "$shown" <<<"$help" || fail "$program_name --help: no $shown"
    [[ "$mark" == edit ]] || continue
    shots "$work/$program_name-plain-$key" "F5,$key" >/dev/null
    cmp -s "$work/$program_name-plain-$key/001.png" \
      "$work/$program_name-plain-$key/002.png" ||
      fail "$program_name: $key is marked edit mode only but acts in a plain view"
  done <<<"$documented"
done

# Each program's page points to the other and to the archive tool.
for pair in "ccdpic5 ccdpic4" "ccdpic4 ccdpic5"; do
  read -r program_name other <<<"$pair"
  see_also=$(MANWIDTH=80 man -E UTF-8 -l "$repo/man/$program_name.1" 2>/dev/null |
    sed -n '/^SEE ALSO/,$p')
  for page in "ccdpic(1)" "$other(1)"; do
    grep -q -F "$page" <<<"$see_also" ||
      fail "$program_name.1: SEE ALSO names no $page"
  done
done

# The archive tool's page renders cleanly, and its SYNOPSIS has every
# option that --help names.
page="$repo/man/ccdpic.1"
warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >"$work/page.txt")
[[ -z "$warnings" ]] || fail "$page: $warnings"
synopsis=$(sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' "$work/page.txt")
for option in $("$build_dir/ccdpic" --help | grep -o -E -- '--[a-z-]+|-[a-z]\b' |
  sort -u); do
  grep -q -F -- "$option" <<<"$synopsis" ||
    fail "ccdpic.1: SYNOPSIS has no $option of ccdpic --help"
done

[[ $failures -eq 0 ]] && echo "all checks passed"
exit $((failures > 0))
