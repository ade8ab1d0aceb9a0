#!/usr/bin/env bash
# Takes the user guide's pictures from the running program (the tests'
# build, under Wine on a private display): the main window with a page and
# its selections, and the Setting dialog. Writes help/main_window.png and
# help/setting_dialog.png. Run by hand after scripts/build.sh win.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICSELLE_BUILD_DIR:-$root/build}
export build PICSELLE_HEADLESS=1
. "$root/scripts/wine-env.sh"
start_wine_env
trap stop_wine_env EXIT
work=$build/help-shots
rm -rf "$work"
mkdir -p "$work"
cp "$build/win/Picselle-test.exe" "$work/Picselle.exe"
printf '\357\273\277[Picselle]\r\nShowSplash=0\r\nWindowLeft=0\r\nWindowTop=0\r\nWindowWidth=640\r\nWindowHeight=480\r\n' |
  iconv -f UTF-8 -t UTF-16LE > "$work/Picselle.ini"
/usr/bin/python3 "$root/tests/e2e/canvas_page.py" make "$work/page.bmp" > /dev/null
"$WINE" "$work/Picselle.exe" "$(printf 'Z:%s' "$work/page.bmp" | tr / '\\')" &
pid=$!
for i in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name 'page\.bmp' 2>/dev/null | head -n1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "Picselle did not open the page"; kill $pid; exit 1; }
sleep 1
xdotool key --window "$window" shift+w
sleep 0.5
import -window "$window" "$root/help/main_window.png"
xdotool key --window "$window" F4
for i in $(seq 1 50); do
  dialog=$(xdotool search --onlyvisible --name '^Setting$' 2>/dev/null | head -n1) && [ -n "$dialog" ] && break
  sleep 0.1
done
sleep 0.5
import -window "$dialog" "$root/help/setting_dialog.png"
xdotool key Escape
sleep 0.3
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
echo "help/main_window.png help/setting_dialog.png"
