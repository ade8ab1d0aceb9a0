#!/bin/sh
# The recent-file list and the Setting dialog with real keys. Picselle.exe
# opens three pages in turn (each by its command line) and is closed; the
# settings file must hold RecentFile0 to RecentFile2, newest first. Started
# again with no page, Alt+F then 1 must reopen the newest page. F4 opens the
# Setting dialog: Escape leaves it writing nothing; Space on its first box
# (Show splash) and Enter store ShowSplash=0.
# Usage: preferences_e2e.sh Picselle.exe wine-run.sh
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
exe=$1
run=$2
out=$(cd "$(dirname "$exe")" && pwd)/test-output/preferences_e2e
rm -rf "$out"
mkdir -p "$out"
# A copy of its own, so its settings file starts empty and stays private.
cp "$exe" "$out/Picselle.exe"
ini="$out/Picselle.ini"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

/usr/bin/python3 - "$out" <<'PY' || exit 1
import sys
from PIL import Image
for i, colour in enumerate([(200, 40, 40), (40, 200, 40), (40, 40, 200)]):
    Image.new("RGB", (120, 90), colour).save(f"{sys.argv[1]}/page{i + 1}.bmp")
PY

# The profile file is UTF-16 (it starts with a byte-order mark).
stored() { iconv -f UTF-16 -t UTF-8 "$ini" 2>/dev/null | tr -d '\r' | grep "^$1=" | cut -d= -f2-; }

for i in 1 2 3; do
  start_program "$out/Picselle.exe" "$(winpath "$out/page$i.bmp")"
  wait_for 30 find_window "page$i.bmp" || fail "page$i.bmp did not open"
  close_program
done
for i in 0 1 2; do
  want=$(winpath "$out/page$((3 - i)).bmp")
  got=$(stored "RecentFile$i")
  [ "$got" = "$want" ] || fail "RecentFile$i is '$got', expected '$want'"
  echo "RecentFile$i=$got"
done

start_program "$out/Picselle.exe"
wait_for 30 find_window '^Picselle$' || fail "Picselle did not start without a page"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
screenshot before_recent
xdotool key --window "$window" alt+f
sleep 0.5
screenshot file_menu
xdotool key 1
wait_for 20 find_window 'page3\.bmp' || fail "Alt+F, 1 did not reopen page3.bmp"
echo "reopened: $(xdotool getwindowname "$window")"

xdotool key F4
wait_for 20 find_window '^Setting$' || fail "F4 did not open the Setting dialog"
dialog=$window
screenshot setting_dialog
xdotool key Escape
wait_for 20 sh -c "! xdotool search --onlyvisible --name '^Setting\$' >/dev/null 2>&1" ||
  fail "Escape did not close the Setting dialog"
[ -z "$(stored ShowSplash)" ] || fail "Cancel wrote ShowSplash"

find_window 'page3\.bmp'
xdotool key F4
wait_for 20 find_window '^Setting$' || fail "F4 did not open the Setting dialog again"
xdotool key space Return
wait_for 20 sh -c "! xdotool search --onlyvisible --name '^Setting\$' >/dev/null 2>&1" ||
  fail "Enter did not close the Setting dialog"
[ "$(stored ShowSplash)" = 0 ] || fail "OK did not store ShowSplash=0 (got '$(stored ShowSplash)')"
echo "ShowSplash=$(stored ShowSplash) after Space and Enter"

find_window 'page3\.bmp'
close_program
exit $program_status
