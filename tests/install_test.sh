#!/usr/bin/env bash
# The installed programs as a user meets them: from an empty folder with an
# empty home, the installed sample shows with the shipped special.cfg, and
# --kind reads a file whatever its name. Installed into a fresh prefix, run
# from a folder that holds only a picture, with special.cfg in the user's
# configuration directory and the driver file from the installed data
# directory, they show what they show inside samples/. The installed
# man pages are gzipped and render without a warning, and the Debian package holds the
# programs, the pages and the data, with its dependencies worked out, and
# the window module is a package of its own; lintian passes both.
#
# Usage: install_test.sh BUILD_DIR. Exit 77 when a tool it needs (man,
# dpkg-shlibdeps) is missing and nothing else failed.
set -u

# shellcheck source=tests/programs_setup.sh
source "$(dirname "$0")/programs_setup.sh"
prefix=$work/prefix
failures=0
missing_tools=()
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install"
fi
for file in bin/ccdpic5 bin/ccdpic4 bin/ccdpic share/man/man1/ccdpic5.1.gz \
  share/man/man1/ccdpic4.1.gz share/man/man1/ccdpic.1.gz share/ccdpic/SVGA256.BGI share/ccdpic/special.cfg \
  share/ccdpic/samples/im920305 share/ccdpic/samples/ccd92.act \
  share/ccdpic/samples/ccd99 share/doc/ccdpic/LICENSE; do
  [[ -f "$prefix/$file" ]] || fail "not installed: $file"
done
# The man pages go in gzipped, as Debian wants, and unpack to the sources.
for page in ccdpic5.1 ccdpic4.1 ccdpic.1; do
  gzip -dc "$prefix/share/man/man1/$page.gz" 2>/dev/null |
    cmp -s - "$repo/man/$page" || fail "installed $page.gz is not man/$page"
done

# A staged installation for a package: everything under DESTDIR.
DESTDIR="$work/stage" cmake --install "$build_dir" --prefix /usr \
  >"$work/stage.log" 2>&1 || fail "DESTDIR=... cmake --install"
for file in usr/bin/ccdpic5 usr/share/ccdpic/SVGA256.BGI \
  usr/share/man/man1/ccdpic4.1.gz; do
  [[ -f "$work/stage/$file" ]] || fail "not staged under DESTDIR: $file"
done

# A first run from a folder that holds nothing, with an empty home and no
# system configuration: the shipped special.cfg from the data directory
# takes the installed sample to the graphics screen.
mkdir -p "$work/empty" "$work/empty-home"
first_run() {  # first_run OUTPUT_NAME PROGRAM_OPTIONS_AND_WORDS...
  local name=$1
  shift
  (cd "${folder:-$work/empty}" && env -u XDG_CONFIG_HOME HOME="$work/empty-home" \
    XDG_CONFIG_DIRS="$work/empty-home" "$work/stage/usr/bin/ccdpic5" \
    --display=headless --snapshot="$work/$name" "$@" \
    >"$work/$name.txt" 2>"$work/$name.err")
}
first_run first "$work/stage/usr/share/ccdpic/samples/im920305"
grep -q "Mode Entered as 0x5f" "$work/first.txt" ||
  fail "first run: no video mode from the shipped special.cfg"
[[ -f "$work/first/000.png" ]] || fail "first run: no graphics screen"
[[ -z "$(ls -A "$work/empty")" ]] || fail "first run wrote into its folder"

# The act sample by its full path, longer than the 32 characters that tell
# the kind: read as a plain file with a note that names --kind, and as an
# act file with it; so is a copy named x.
act_time="This equates to 21/Aug/92 at 12:26:40 UTC"
act=$work/stage/usr/share/ccdpic/samples/ccd92.act
first_run long "$act"
grep -q "$act_time" "$work/long.txt" && fail "long act path read as an act file"
grep -q -e "--kind=act" "$work/long.err" ||
  fail "long act path: no note of --kind: $(cat "$work/long.err")"
first_run kind --kind=act "$act"
grep -q "$act_time" "$work/kind.txt" || fail "--kind=act: no exposure time"
[[ -z "$(cat "$work/kind.err")" ]] || fail "--kind=act: $(cat "$work/kind.err")"
# As the desktop entry opens it: the kind its own name gives, however long
# the path; a copy named x then is a plain file.
first_run by-name --kind=name "$act"
grep -q "$act_time" "$work/by-name.txt" || fail "--kind=name: no exposure time"
[[ -z "$(cat "$work/by-name.err")" ]] || fail "--kind=name: $(cat "$work/by-name.err")"
mkdir -p "$work/named-x"
cp "$act" "$work/named-x/x"
folder=$work/named-x first_run x-by-name --kind=name "$work/named-x/x"
grep -q "$act_time" "$work/x-by-name.txt" && fail "--kind=name x read as an act file"
folder=$work/named-x first_run named-x --kind=act x
grep -q "$act_time" "$work/named-x.txt" || fail "--kind=act x: no exposure time"

# The user: a home of their own with special.cfg, and a folder holding
# only the picture.
home=$work/home
mkdir -p "$home/.config/ccdpic" "$work/pictures" "$work/reference"
cp "$prefix/share/ccdpic/special.cfg" "$home/.config/ccdpic/"
cp "$prefix/share/ccdpic/samples/im920305" "$work/pictures/"
cp "$repo/samples/im920305" "$repo/samples/special.cfg" \
  "$repo/samples/SVGA256.BGI" "$work/reference/"
as_user() { env -u XDG_CONFIG_HOME HOME="$home" "$@"; }

for program in ccdpic5 ccdpic4; do
  (cd "$work/reference" && "$build_dir/$program" --display=headless \
    --keys=F6 --snapshot=shots-$program im920305 >$program.txt 2>&1)
  wanted=$?
  (cd "$work/pictures" && as_user "$prefix/bin/$program" --display=headless \
    --keys=F6 --snapshot=shots-$program im920305 >$program.txt 2>&1)
  got=$?
  [[ $got -eq $wanted ]] || fail "$program status $got, wanted $wanted"
  cmp -s "$work/reference/$program.txt" "$work/pictures/$program.txt" ||
    fail "$program text screen: $(diff "$work/reference/$program.txt" \
      "$work/pictures/$program.txt")"
  for shot in "$work/reference/shots-$program"/*.png; do
    cmp -s "$shot" "$work/pictures/shots-$program/${shot##*/}" ||
      fail "$program snapshot ${shot##*/} differs"
  done
  [[ -n "$(ls "$work/reference/shots-$program")" ]] ||
    fail "$program wrote no snapshot"

  # A path to the picture: still the im kind, with its exposure report.
  (cd "$work" && as_user "$prefix/bin/$program" --display=headless \
    --snapshot=path-$program pictures/im920305 >path-$program.txt 2>&1)
  grep -q "This equates to 5/Mar/92 at 13:07:45 UTC" "$work/path-$program.txt" ||
    fail "$program pictures/im920305 is not read as an im file"
  [[ -f "$work/path-$program/000.png" ]] ||
    fail "$program pictures/im920305 drew nothing"
done

if command -v man >/dev/null; then
  for page in "$prefix"/share/man/man1/ccdpic*.1.gz; do
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || fail "$page: $warnings"
  done
else
  missing_tools+=(man)
fi

# The packages: ccdpic with the programs, pages, data and the default
# special.cfg as a conffile, with no SDL among its dependencies; and
# ccdpic-window with the module, which depends on SDL and on ccdpic.
# lintian finds nothing to warn about in either.
package_holds() {  # package_holds DEB FILE...
  local deb=$1 file contents
  shift
  contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
  for file in "$@"; do
    grep -q -x -F "$file" <<<"$contents" || fail "${deb##*/} lacks $file"
  done
}
if command -v dpkg-shlibdeps >/dev/null && command -v dpkg-deb >/dev/null; then
  if (cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" \
    -B "$work/package" >cpack.log 2>&1); then
    deb=$(ls "$work"/package/ccdpic_*.deb 2>/dev/null | head -n 1)
    window_deb=$(ls "$work"/package/ccdpic-window_*.deb 2>/dev/null | head -n 1)
    package_holds "$deb" ./usr/bin/ccdpic5 ./usr/bin/ccdpic4 ./usr/bin/ccdpic \
      ./usr/share/man/man1/ccdpic5.1.gz ./usr/share/man/man1/ccdpic4.1.gz \
      ./usr/share/man/man1/ccdpic.1.gz \
      ./usr/share/ccdpic/SVGA256.BGI ./usr/share/ccdpic/special.cfg \
      ./usr/share/ccdpic/samples/im920305 ./usr/share/doc/ccdpic/copyright \
      ./usr/share/doc/ccdpic/changelog.gz ./etc/xdg/ccdpic/special.cfg
    # The pictures the installed README shows, where it links them.
    grep -o '](\(samples\|docs\)/[^)#]*' "$repo/README.md" | tr -d '(]' |
      while read -r picture; do
        package_holds "$deb" "./usr/share/doc/ccdpic/$picture"
      done
    [[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles)" == \
      /etc/xdg/ccdpic/special.cfg ]] || fail "special.cfg is no conffile"
    depends=$(dpkg-deb -f "$deb" Depends)
    # libc6 with its version comes from dpkg-shlibdeps; libdeflate is in
    # the programs themselves when its archive was there to link.
    [[ "$depends" == *"libc6 (>="* ]] ||
      fail "package dependencies not worked out: '$depends'"
    if ldd "$build_dir/ccdpic5" | grep -q libdeflate; then
      [[ "$depends" == *libdeflate* ]] ||
        fail "ccdpic does not depend on libdeflate: '$depends'"
    fi
    [[ "$depends" != *SDL* && "$depends" != *sdl* ]] ||
      fail "ccdpic depends on SDL: '$depends'"
    # The description names the archive tool and what it makes.
    description=$(dpkg-deb -f "$deb" Description | sed 's/^ //' | tr '\n' ' ')
    for words in "ccdpic, the archive tool" FITS "contact sheet"; do
      [[ "$description" == *"$words"* ]] ||
        fail "the package's Description does not name $words"
    done
    [[ "$(dpkg-deb -f "$deb" Recommends)" == *ccdpic-window* ]] ||
      fail "ccdpic does not recommend ccdpic-window"
    if [[ -n "$window_deb" ]]; then
      package_holds "$window_deb" ./usr/share/doc/ccdpic-window/copyright
      dpkg-deb -c "$window_deb" | grep -q '/ccdpic/ccdpic-window\.so$' ||
        fail "ccdpic-window lacks the module"
      window_depends=$(dpkg-deb -f "$window_deb" Depends)
      [[ "$window_depends" == *libsdl2* && "$window_depends" == *"ccdpic (="* ]] ||
        fail "ccdpic-window dependencies: '$window_depends'"
    fi
    if command -v lintian >/dev/null; then
      lintian "$work"/package/*.deb >"$work/lintian.txt" 2>&1
      grep -E '^[EW]: ' "$work/lintian.txt" && fail "lintian complains"
    else
      missing_tools+=(lintian)
    fi
  else
    cat "$work/cpack.log"
    fail "cpack -G DEB"
  fi
else
  missing_tools+=(dpkg-shlibdeps)
fi

[[ $failures -gt 0 ]] && exit 1
if [[ ${#missing_tools[@]} -gt 0 ]]; then
  echo "SKIP: no ${missing_tools[*]}; everything else passed"
  exit 77
fi
echo "all checks passed"
