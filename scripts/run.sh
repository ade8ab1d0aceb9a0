#!/usr/bin/env bash
# Installs what is missing, builds Picselle.exe and starts it under Wine on
# the current display (a private Xvfb when that does not answer), in the
# prefix PICSELLE_WINEPREFIX names, else build/win/wineprefix.
# Usage: scripts/run.sh [picture]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICSELLE_BUILD_DIR:-$root/build}

source "$root/scripts/wine-env.sh"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" win

trap stop_wine_env EXIT
start_wine_env
if [[ -n $picselle_xvfb_pid ]]; then
  echo "Picselle runs on a private Xvfb, display $DISPLAY."
else
  echo "Picselle runs on display $DISPLAY."
fi
echo "Wine prefix: $WINEPREFIX"

args=()
if (($#)); then
  picture=$1
  # A picture named by its path on this machine is handed over in the form
  # Windows programs see it.
  [[ -e $picture ]] && picture=$("$WINE" winepath -w "$(realpath "$picture")" 2>/dev/null)
  args+=("$picture")
fi
"$WINE" "$build/win/Picselle.exe" "${args[@]}"
