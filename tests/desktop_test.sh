#!/usr/bin/env bash
# The desktop knows the pictures: installed into a prefix whose share/ is
# the only data directory, the MIME database gives our types for an im and
# an act file and none for a plain name, the desktop entry is valid and
# opens all three types, and the file manager's thumbnail factory makes a
# thumbnail of the im sample through our thumbnailer that fits 128 pixels
# and equals a box-filtered downscale of the exported picture. The Debian
# package lists every desktop file.
#
# Usage: desktop_test.sh BUILD_DIR. Exit 77 when a desktop tool it needs
# is missing, or the thumbnail factory's sandbox cannot make namespaces
# here (a container that refuses them), and nothing else failed; each
# part left out is named with its reason.
set -u

# shellcheck source=tests/programs_setup.sh
source "$(dirname "$0")/programs_setup.sh"
[[ -x "$build_dir/ccdpic" ]] || { echo "SKIP: ccdpic not built"; exit 77; }
failures=0
missing_tools=()
left_out=()  # the parts that cannot run here, each with its reason
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
have() {
  command -v "$1" >/dev/null 2>&1 && return 0
  missing_tools+=("$1")
  return 1
}

# The prefix lies outside /tmp, which the thumbnail factory's sandbox
# replaces with a /tmp of its own.
prefix=$build_dir/desktop-test-prefix
rm -rf "$prefix"
trap 'rm -rf "$work" "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install"; }
share=$prefix/share
for file in mime/packages/ccdpic.xml applications/ccdpic5.desktop \
  thumbnailers/ccdpic-im.thumbnailer thumbnailers/ccdpic-act.thumbnailer \
  thumbnailers/ccdpic-plain.thumbnailer icons/hicolor/scalable/apps/ccdpic.svg \
  icons/hicolor/48x48/apps/ccdpic.png icons/hicolor/128x128/apps/ccdpic.png \
  icons/hicolor/256x256/apps/ccdpic.png; do
  [[ -f "$share/$file" ]] || fail "not installed: share/$file"
done

# The desktop sees only the installed files: the prefix is XDG_DATA_HOME,
# the system's own types stay visible through XDG_DATA_DIRS.
export XDG_DATA_HOME=$share XDG_DATA_DIRS=$share:/usr/share
export PATH=$prefix/bin:$PATH
if have update-mime-database && have gio; then
  update-mime-database "$share/mime" || fail "update-mime-database"
  mkdir -p "$work/files"
  cp "$repo/samples/im920305" "$repo/samples/ccd92.act" "$work/files/"
  cp "$repo/samples/ccd92.act" "$work/files/picture.dlx"
  cp "$repo/samples/ccd99" "$work/files/ccd99"
  type_of() { gio info -a standard::content-type "$1" 2>/dev/null |
    sed -n 's/^ *standard::content-type: //p'; }
  while read -r name wanted; do
    got=$(type_of "$work/files/$name")
    if [[ "$wanted" == none ]]; then
      [[ "$got" != image/x-ccdpic-* ]] || fail "$name claimed as $got"
    else
      [[ "$got" == "$wanted" ]] || fail "$name: type '$got', wanted $wanted"
    fi
  done <<'CASES'
im920305 image/x-ccdpic-im
ccd92.act image/x-ccdpic-act
picture.dlx image/x-ccdpic-act
ccd99 none
CASES
fi

if have desktop-file-validate; then
  desktop-file-validate "$share/applications/ccdpic5.desktop" ||
    fail "desktop-file-validate ccdpic5.desktop"
  for type in im act plain; do
    grep -q "^MimeType=.*image/x-ccdpic-$type;" \
      "$share/applications/ccdpic5.desktop" ||
      fail "ccdpic5.desktop does not open image/x-ccdpic-$type"
  done
fi

# The thumbnailer alone, as the file manager runs it: no HOME, no
# special.cfg, no display, a temporary name that tells no kind.
cp "$repo/samples/im920305" "$work/tmpcopy"
(cd / && env -i PATH="$PATH" ccdpic thumbnail --kind=im -s 128 \
  "$work/tmpcopy" "$work/alone.png") || fail "ccdpic thumbnail without HOME"
[[ -s "$work/alone.png" ]] || fail "ccdpic thumbnail wrote nothing"

# GNOME's thumbnail factory, through the thumbnailer file it finds in the
# data directories; the thumbnail must equal a box-filtered downscale of
# the export.
"$build_dir/ccdpic5" --display=headless --export="$work/export.png" \
  "$work/files/im920305" >/dev/null 2>&1
# What bubblewrap says when it cannot make the namespaces of a sandbox
# like the factory's; nothing when it can.
sandbox_refusal() {
  command -v bwrap >/dev/null || return 0
  local said
  said=$(bwrap --ro-bind / / --proc /proc --dev /dev --unshare-all \
    --die-with-parent true 2>&1 >/dev/null) && return 0
  echo "${said%%$'\n'*}"
  [[ -n "$said" ]] || echo "bwrap failed"
}
refusal=$(sandbox_refusal)
if [[ -n "$refusal" ]]; then
  left_out+=("the thumbnail factory's thumbnail: its sandbox cannot make \
namespaces here ($refusal)")
elif /usr/bin/python3 -c \
  'import gi; gi.require_version("GnomeDesktop", "3.0")' 2>/dev/null; then
  # The factory runs the thumbnailer in a bubblewrap sandbox that sees
  # /usr and little else; a shim of bwrap on PATH adds the prefix to it
  # read-only as its last mount (just before its seccomp filter), so the
  # installed thumbnailer runs in that very sandbox. The sandbox's seccomp
  # filter forbids ptrace, without which a sanitizer build's leak check
  # cannot run: it is turned off in there.
  if bwrap=$(command -v bwrap); then
    mkdir -p "$work/shim"
    cat >"$work/shim/bwrap" <<SHIM
#!/bin/sh
added=
for arg do
  shift
  if [ "\$arg" = --seccomp ] && [ -z "\$added" ]; then
    set -- "\$@" --ro-bind "$prefix" "$prefix" \\
      --setenv ASAN_OPTIONS detect_leaks=0
    added=1
  fi
  set -- "\$@" "\$arg"
done
[ -n "\$added" ] || set -- --ro-bind "$prefix" "$prefix" "\$@"
exec "$bwrap" "\$@"
SHIM
    chmod +x "$work/shim/bwrap"
  fi
  PATH=$work/shim:$PATH HOME=$work/home /usr/bin/python3 \
    "$repo/tests/desktop_thumbnail.py" "$work/files/im920305" \
    "$work/export.png" "$work/thumb.png" ||
    fail "the thumbnail factory's thumbnail"
else
  missing_tools+=(gir1.2-gnomedesktop-3.0)
fi

if have dpkg-deb && have cpack; then
  (cd "$work" && cpack --config "$build_dir/CPackConfig.cmake" -G DEB \
    >"$work/cpack.log" 2>&1) || { tail "$work/cpack.log"; fail "cpack"; }
  contents=$(for deb in "$work"/*.deb; do dpkg-deb -c "$deb"; done)
  for file in share/mime/packages/ccdpic.xml share/applications/ccdpic5.desktop \
    share/thumbnailers/ccdpic-im.thumbnailer \
    share/icons/hicolor/scalable/apps/ccdpic.svg \
    share/icons/hicolor/128x128/apps/ccdpic.png; do
    grep -q "usr/$file\$" <<<"$contents" || fail "no package holds usr/$file"
  done
fi

[[ ${#missing_tools[@]} -eq 0 ]] ||
  left_out+=("missing ${missing_tools[*]}")
if [[ $failures -eq 0 && ${#left_out[@]} -gt 0 ]]; then
  printf 'SKIP: %s\n' "${left_out[@]}"
  exit 77
fi
[[ $failures -eq 0 ]] && echo "desktop_test: all passed"
[[ $failures -eq 0 ]]
