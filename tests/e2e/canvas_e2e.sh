#!/bin/sh
# Selecting with the real mouse: Picselle.exe opens a page of six coloured
# photographs on white, xdotool drags a rectangle around each in random
# order, then Ctrl+J renumbers them in reading order, Ctrl+K stores them as
# the default templet and Ctrl+S saves them. Each saved picture must equal
# the page cut at its rectangle, cut independently with PIL.
# Usage: canvas_e2e.sh Picselle.exe wine-run.sh
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
exe=$1
run=$2
helper="/usr/bin/python3 $here/canvas_page.py"
out=$(cd "$(dirname "$exe")" && pwd)/test-output/canvas_e2e
rm -rf "$out"
mkdir -p "$out"
# A copy of its own, so its settings file starts empty and stays private.
cp "$exe" "$out/Picselle.exe"
$helper make "$out/page.bmp" >"$out/photos.txt" || exit 1
winpage="Z:$(printf '%s' "$out/page.bmp" | tr / '\\')"

start_program "$out/Picselle.exe" "$winpage"

page_shown() {
  import -window root "$out/opened.png" 2>/dev/null || return 1
  offset=$($helper locate "$out/opened.png" "$out/page.bmp" 2>/dev/null) || return 1
}
count_rects() { [ "$(grep -c . "$out/photos.txt")" -eq 6 ]; }
checked() { $helper check "$out/page.bmp" "$out/Picselle.ini" "$out/page" >"$out/check.txt" 2>&1; }

wait_for 30 find_window '^Picselle' || fail "no visible window titled Picselle appeared"
printf 'window %s: %s\n' "$window" "$(xdotool getwindowname "$window")"
wait_for 20 page_shown || fail "the page did not appear on the screen"
set -- $offset
dx=$1 dy=$2
echo "page at screen offset $dx, $dy"
count_rects || fail "the page generator did not list six photographs"

# Around each photograph with a white margin of 12 pixels, in random order,
# every other drag from lower right to upper left.
n=0
shuf "$out/photos.txt" | while read -r l t r b; do
  x0=$((dx + l - 12)) y0=$((dy + t - 12)) x1=$((dx + r + 12)) y1=$((dy + b + 12))
  if [ $((n % 2)) -eq 1 ]; then
    xs=$x0 ys=$y0; x0=$x1 y0=$y1; x1=$xs y1=$ys
  fi
  echo "drag from $x0, $y0 to $x1, $y1"
  xdotool mousemove "$x0" "$y0" sleep 0.1 mousedown 1 sleep 0.1 \
    mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2)) sleep 0.1 mousemove "$x1" "$y1" sleep 0.1 mouseup 1 sleep 0.1
  n=$((n + 1))
done
xdotool mousemove $((dx + 300)) $((dy + 200)) sleep 0.2
screenshot selections

xdotool windowfocus "$window" 2>/dev/null
xdotool key --window "$window" ctrl+j sleep 0.2 key --window "$window" ctrl+k sleep 0.2 key --window "$window" ctrl+s
# The settings file is UTF-16: the helper reads it.
wait_for 20 checked
status=$?
cat "$out/check.txt"
screenshot renumbered

# The same selections zoomed out and in, for the eye.
xdotool key --window "$window" shift+o sleep 0.3
screenshot zoom-0.8
xdotool key --window "$window" shift+i sleep 0.1 key --window "$window" shift+i sleep 0.1 \
  key --window "$window" shift+i sleep 0.3
screenshot zoom-1.5625

close_program
[ $status -eq 0 ] || { echo "the saved pictures do not match the page"; exit 1; }
echo "six pictures saved in reading order, each equal to the page cut at its rectangle"
