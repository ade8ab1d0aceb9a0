#!/usr/bin/env bash
# Installs what is missing, builds both trees and runs every test headless:
# the portable core natively under the sanitizers, the Windows programs under
# Wine on a private Xvfb. ctest's summary line comes last; the exit status is
# non-zero when anything failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICSELLE_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
"$root/scripts/build.sh" all

# One ctest run over both trees, so there is one summary.
cat >"$build/CTestTestfile.cmake" <<CTEST
subdirs("native" "win")
CTEST

PICSELLE_HEADLESS=1
source "$root/scripts/wine-env.sh"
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
