#!/usr/bin/env bash
# Installs what is missing, builds both trees and runs every test headless:
# the portable core natively under the sanitizers, the Windows programs under
# Wine on a private Xvfb. ctest's summary line comes last; the exit status is
# non-zero when anything failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICSELLE_BUILD_DIR:-$root/build}

# The result does not depend on the caller's shell. wine-env.sh sets Wine's
# variables, the locale and the display; the prefix is the tree's own, the one
# wine-run.sh names for every test. Dropped here: test filters and parallel
# runs (GTEST_*, CTEST_*), another compiler, flags or CMake setting for a
# fresh tree, Python paths that would change what /usr/bin/python3 loads,
# sanitizer settings the tests leave alone, and preloaded libraries.
for name in $(compgen -e); do
  case $name in
    GTEST_* | CTEST_* | CMAKE_* | CC | CXX | CFLAGS | CXXFLAGS | CPPFLAGS | LDFLAGS | \
      PYTHON* | *SAN_OPTIONS | LD_PRELOAD) unset "$name" ;;
  esac
done
PICSELLE_WINEPREFIX=$build/win/wineprefix
PICSELLE_HEADLESS=1
source "$root/scripts/wine-env.sh"

"$root/scripts/setup.sh"
"$root/scripts/build.sh" all

# One ctest run over both trees, so there is one summary.
cat >"$build/CTestTestfile.cmake" <<CTEST
subdirs("native" "win")
CTEST

trap stop_wine_env EXIT
start_wine_env

cd "$build"
status=0
ctest --output-on-failure --timeout 180 "$@" >ctest.log 2>&1 || status=$?
stop_wine_env
trap - EXIT
# The log in full, ctest's summary line last.
grep -v -E '^(100% tests passed|[0-9]+% tests passed, [0-9]+ tests? failed)' ctest.log || true
grep -E '^(100% tests passed|[0-9]+% tests passed, [0-9]+ tests? failed)' ctest.log || echo "ctest ran no tests"
exit $status
