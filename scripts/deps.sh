#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need,
# when any of them is missing (apt-get as root, through sudo otherwise).
set -euo pipefail

packages=(cmake make g++ clang libclang-rt-14-dev libgtest-dev
  libbenchmark-dev libpng-dev libdeflate-dev libsdl2-dev pkg-config
  xvfb xdotool x11-utils imagemagick netpbm hyperfine)

missing=()
for pkg in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "${missing[@]}"
