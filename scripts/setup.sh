#!/usr/bin/env bash
# Installs what building, running and testing Picselle needs on Debian 12,
# and nothing when it is all there already. Run as root.
set -euo pipefail

packages=(
  cmake ninja-build g++ python3
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64   # the Windows cross compilers and windres
  googletest libgtest-dev libbenchmark-dev               # tests (both trees) and benchmarks
  libpng-dev libjpeg62-turbo-dev                         # the detector's evaluation reads PNG and JPEG pages
  wine64                                                 # runs Picselle.exe and the Windows tests
  xvfb xauth xdotool x11-utils imagemagick               # a display, real input, screenshots
  python3-pil python3-numpy                              # independent picture decoders for checks
  libjpeg-turbo-progs                                    # djpeg: the baseline of the load timing
  python3-cryptography                                   # signs update descriptions (tools/sign_update.py)
  fp-utils                                               # chmcmd and chmls: the help file
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
