#!/bin/sh
# Starts Picselle.exe under Wine, waits for its main window titled
# "Picselle", takes a screenshot, closes the window with its close box and
# expects the program to end cleanly.
# Usage: main_window_e2e.sh Picselle.exe wine-run.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e_lib.sh"
exe=$1
run=$2
out=$(dirname "$exe")/test-output
mkdir -p "$out"

start_program "$exe"
wait_for 30 find_window '^Picselle$' || fail "no visible window titled Picselle appeared"
echo "window $window: $(xdotool getwindowname "$window")"
screenshot main_window

close_program
echo "Picselle ended with status $program_status"
exit $program_status
