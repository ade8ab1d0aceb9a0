#!/bin/sh
# Starts Picselle.exe under Wine, waits for its main window titled
# "Picselle", takes a screenshot, closes the window with its close box and
# expects the program to end cleanly.
# Usage: main_window_e2e.sh Picselle.exe wine-run.sh

# Wine gets its variables from wine-run.sh; the tools here get a UTF-8 locale
# the machine has, whatever the caller's, so paths outside ASCII pass intact.
unset LANGUAGE
LANG=C.UTF-8 LC_ALL=C.UTF-8
export LANG LC_ALL

exe=$1
run=$2
out=$(dirname "$exe")/test-output
mkdir -p "$out"

"$run" "$exe" &
pid=$!

# Polls a condition every 0.1 s for at most $1 seconds.
wait_for() {
  limit=$(($1 * 10)); shift
  i=0
  while [ $i -lt $limit ]; do
    if "$@"; then return 0; fi
    sleep 0.1; i=$((i + 1))
  done
  return 1
}
find_window() { window=$(xdotool search --onlyvisible --name '^Picselle$' 2>/dev/null | head -n1); [ -n "$window" ]; }
program_gone() { ! kill -0 "$pid" 2>/dev/null; }

if ! wait_for 30 find_window; then
  echo "no visible window titled Picselle appeared"
  kill "$pid" 2>/dev/null
  exit 1
fi
echo "window $window: $(xdotool getwindowname "$window")"
import -window root "$out/main_window.png" 2>/dev/null && echo "screenshot: $out/main_window.png"

# The close box Wine draws on the frame (there is no window manager). Alt+F4
# would close the window before the Alt key's release reaches it, and the
# persistent wineserver would keep Alt held down for the next program.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH - 14)) $((Y + 12)) sleep 0.1 click 1
if ! wait_for 20 program_gone; then
  echo "Picselle did not end after a click on its close box"
  kill "$pid" 2>/dev/null
  exit 1
fi
wait "$pid"
status=$?
echo "Picselle ended with status $status"
exit $status
