#!/usr/bin/env bash
# Compares two recordings of scripts/screens.sh: every file must be equal,
# except that PNG files need only decode to the same palette and pixels
# (their compression may differ).
#
#   scripts/same-screens.sh BUILD_DIR BASE_DIR NEW_DIR
#
# BUILD_DIR must hold png_same. Prints each difference; exit 1 if any.
set -u
png_same="${1:?usage: $0 BUILD_DIR BASE_DIR NEW_DIR}/png_same"
base=${2:?}
new=${3:?}
[[ -x "$png_same" ]] || { echo "same-screens.sh: $png_same not built" >&2; exit 2; }

differences=0
while IFS= read -r file; do
  if [[ ! -f "$new/$file" ]]; then
    echo "only in $base: $file"
  elif [[ "$file" == *.png ]]; then
    "$png_same" "$base/$file" "$new/$file" 2>/dev/null && continue
    echo "picture differs: $file"
  else
    cmp -s "$base/$file" "$new/$file" && continue
    echo "differs: $file"
  fi
  differences=$((differences + 1))
done < <(cd "$base" && find . -type f | sort)
while IFS= read -r file; do
  [[ -f "$base/$file" ]] && continue
  echo "only in $new: $file"
  differences=$((differences + 1))
done < <(cd "$new" && find . -type f | sort)
echo "$differences differences"
[[ $differences -eq 0 ]]
