#!/usr/bin/env bash
# Installs what is missing, builds Picselle.exe and starts it under Wine on
# the current display (a private Xvfb when there is none).
# Usage: scripts/run.sh [picture]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICSELLE_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
"$root/scripts/build.sh" win

source "$root/scripts/wine-env.sh"
if [[ -z ${DISPLAY:-} ]]; then
  echo "No DISPLAY: starting a private Xvfb."
fi
trap stop_wine_env EXIT
start_wine_env
echo "Picselle runs on display $DISPLAY."

args=()
if (($#)); then
  picture=$1
  # A picture named by its path on this machine is handed over in the form
  # Windows programs see it.
  [[ -e $picture ]] && picture=$("$WINE" winepath -w "$(realpath "$picture")" 2>/dev/null)
  args+=("$picture")
fi
"$WINE" "$build/win/Picselle.exe" "${args[@]}"
