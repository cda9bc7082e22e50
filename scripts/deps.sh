#!/usr/bin/env bash
# Installs the Debian packages that are missing (apt-get as root, through
# sudo otherwise).
#
#   scripts/deps.sh run    what building and running the programs needs
#   scripts/deps.sh test   that, and what the tests, benchmarks, fuzzers and
#                          tools need (the default)
set -euo pipefail
list=${1:-test}
case "$list" in run | test) ;; *)
  echo "usage: $0 [run|test]" >&2
  exit 2
  ;;
esac

# Building and running: the compiler, CMake, libdeflate, SDL2
# for the window, libchafa and libsixel for the terminal, man for the
# man pages, CFITSIO and nettle (SHA-256) for the archive tool.
run_packages=(cmake make g++ pkg-config libdeflate-dev libsdl2-dev libchafa-dev
  libsixel-dev man-db libcfitsio-dev nettle-dev)
# Tests, benchmarks, fuzzers, man pages and the package; the X core fonts
# and fontconfig's fc-query to check the symbols drawn against them.
test_packages=(libpng-dev clang libclang-rt-dev libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils evilwm imagemagick netpbm hyperfine dpkg-dev lintian
  xterm xfonts-base
  emscripten chromium nodejs pngcheck python3 tmux libsixel-bin
  shared-mime-info desktop-file-utils libglib2.0-bin python3-gi
  gir1.2-gnomedesktop-3.0 librsvg2-bin strace dosfstools
  fitsverify python3-astropy exiv2 libimage-exiftool-perl fontconfig)
# npm comes with some builds of Node.js; Debian's is a package of its own.
command -v npm >/dev/null || test_packages+=(npm)

missing() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null |
      grep -q "install ok installed" || echo "$pkg"
  done
}

# As root apt-get runs as it is; otherwise through sudo, and without sudo
# (a system installed with a root password has none) the user is told what
# to run as root. env carries DEBIAN_FRONTEND through sudo, which clears
# the environment.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
updated=0
install() {  # install [apt-get options] -- packages
  local options=()
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  [ $# -eq 0 ] && return 0
  if [ ${#as_root[@]} -gt 0 ] && ! command -v sudo >/dev/null; then
    echo "$0: these packages are missing, and there is no sudo to install" \
      "them; run as root:" >&2
    echo "  apt-get update && apt-get install ${options[*]} $*" >&2
    exit 1
  fi
  echo "Installing: $*" >&2
  if [ $updated -eq 0 ]; then
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    updated=1
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    "${options[@]}" "$@"
}

# The programs need only what their packages depend on.
mapfile -t need < <(missing "${run_packages[@]}")
install --no-install-recommends -- "${need[@]}"
if [ "$list" = test ]; then
  mapfile -t need < <(missing "${test_packages[@]}")
  install -- "${need[@]}"
fi
