#!/bin/sh
# Scanning through Wine's own TWAIN source manager: our test data source is
# installed as its sane.ds, Picselle.exe starts with 5004 enabled, the File
# menu's "Acquire From TWAIN Device..." opens the manager's selection dialog,
# Enter chooses the source, and its two pictures arrive: the first is stored
# under its date-time name in the pictures folder and opens in this window,
# the second goes to a second instance with its own file. Both files must
# equal the source's picture pixel for pixel.
# Usage: scan_e2e.sh Picselle.exe wine-run.sh
. "$(cd "$(dirname "$0")" && pwd)/e2e_lib.sh"
exe=$1
run=$2
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$(dirname "$exe")" && pwd)
out=$build/test-output/scan_e2e
rm -rf "$out"
mkdir -p "$out/pictures"
cp "$exe" "$out/Picselle.exe"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
printf '[Picselle]\r\nPicturesFolder=%s\r\nAutoAcquireName=1\r\n' "$(winpath "$out/pictures")" >"$out/Picselle.ini"

# The source goes where Wine's manager looks; Wine's own file comes back after.
sources=$build/wineprefix/drive_c/windows/twain_64
cp "$sources/sane.ds" "$out/sane.ds.wine" || fail "no TWAIN source folder in the prefix"
cp "$build/sane.ds" "$sources/sane.ds"
restore() { cp "$out/sane.ds.wine" "$sources/sane.ds"; }
trap restore EXIT

start_program --overrides='sane.ds=n' "$out/Picselle.exe"
first=$pid
wait_for 30 find_window '^Picselle$' || fail "no visible window titled Picselle appeared"
main=$window
screenshot scan_started

# File > Acquire From TWAIN Device...: grayed, the keys would do nothing.
xdotool windowactivate --sync "$main" 2>/dev/null
xdotool key --window "$main" alt+f sleep 0.3 key t
wait_for 20 find_window 'Select Source' || fail "the source manager's selection dialog did not appear"
dialog=$window
screenshot scan_select
answer_box "$dialog" Return

count_pictures() { [ "$(ls "$out/pictures" | wc -l)" -ge 2 ]; }
wait_for 30 count_pictures || fail "two pictures did not arrive in the pictures folder: $(ls "$out/pictures")"
second_window() { [ "$(xdotool search --onlyvisible --name '^Picselle - ' 2>/dev/null | wc -l)" -ge 2 ]; }
wait_for 30 second_window || fail "the two pictures did not open in two windows"
screenshot scan_done

ls "$out/pictures"
for picture in "$out"/pictures/*; do
  case $(basename "$picture") in
    Picselle.[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9].[0-9][0-9]-[0-9][0-9]-[0-9][0-9]*.bmp) ;;
    *) fail "unexpected name $(basename "$picture")" ;;
  esac
  /usr/bin/python3 - "$picture" "$here/../fixtures/pattern24.bmp" <<'PY' || fail "$(basename "$picture") differs from the source's picture"
import sys
from PIL import Image
import numpy as np
a = np.asarray(Image.open(sys.argv[1]).convert("RGB"))
b = np.asarray(Image.open(sys.argv[2]).convert("RGB"))
sys.exit(0 if a.shape == b.shape and (a == b).all() else 1)
PY
done

# Each window shows its own file.
for w in $(xdotool search --onlyvisible --name '^Picselle - '); do
  title=$(xdotool getwindowname "$w")
  printf 'window: %s\n' "$title"
  case $title in
    *"\\pictures\\Picselle."*.bmp) ;;
    *) fail "window title $title names no picture of the scan" ;;
  esac
done

# Both windows close; the first program ends cleanly.
for w in $(xdotool search --onlyvisible --name '^Picselle - '); do
  window=$w
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + WIDTH - 14)) $((Y + 12)) sleep 0.1 click 1
  sleep 0.5
done
pid=$first
wait_for 20 program_gone || fail "Picselle did not end after a click on its close box"
wait "$pid"
status=$?
echo "Picselle ended with status $status"
exit $status
