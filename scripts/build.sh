#!/usr/bin/env bash
# Configures and builds one or both trees:
#   build/win     Picselle.exe and the Windows tests (mingw-w64)
#   build/native  the portable core, its sanitized tests and the benchmarks
# Usage: scripts/build.sh [win|native|all]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICSELLE_BUILD_DIR:-$root/build}
which=${1:-all}

if [[ $which == win || $which == all ]]; then
  cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
  cmake --build "$build/win"
fi
if [[ $which == native || $which == all ]]; then
  cmake -S "$root" -B "$build/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build/native"
fi
