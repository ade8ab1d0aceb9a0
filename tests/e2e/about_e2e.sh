#!/bin/sh
# The splash with the real pointer: started with ShowSplash=-1, the splash
# stays; moving the pointer onto "Visit Web Site" turns the link red on the
# screen; a drag on the icon box moves the window by the drag and leaves it
# open; a click elsewhere closes it.
# Usage: about_e2e.sh Picselle-test.exe wine-run.sh
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
exe=$1
run=$2
out=$(cd "$(dirname "$exe")" && pwd)/test-output/about_e2e
rm -rf "$out"
mkdir -p "$out"
cp "$exe" "$out/Picselle.exe"
write_settings "$out/Picselle.ini" ShowSplash=-1

start_program "$out/Picselle.exe"
wait_for 30 find_window '^Picselle$' || fail "Picselle did not start"
main=$window
# The splash: the visible 400 x 275 window.
find_splash() {
  splash=""
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
    if [ "$WIDTH" = 400 ] && [ "$HEIGHT" = 275 ]; then splash=$w; return 0; fi
  done
  return 1
}
wait_for 20 find_splash || fail "no splash window"
eval "$(xdotool getwindowgeometry --shell "$splash")"
x0=$X y0=$Y
echo "splash $splash at $x0,$y0"
# Without a window manager X stacks the main window, mapped last, above the
# topmost splash; Windows keeps the splash on top.
xdotool windowraise "$splash"

# Red pixels (255, 0, 0) of the hovered link, counted on the screen.
red_link() {
  import -window root "$out/hover.png" 2>/dev/null || return 1
  /usr/bin/python3 - "$out/hover.png" "$x0" "$y0" <<'PY'
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("RGB")
x0, y0 = int(sys.argv[2]), int(sys.argv[3])
red = sum(1 for y in range(y0 + 200, y0 + 214) for x in range(x0 + 60, x0 + 200) if img.getpixel((x, y)) == (255, 0, 0))
sys.exit(0 if red > 5 else 1)
PY
}
xdotool mousemove $((x0 + 300)) $((y0 + 20))
sleep 0.3
xdotool mousemove $((x0 + 72)) $((y0 + 207))
wait_for 10 red_link || fail "hovering Visit Web Site did not turn it red"
echo "Visit Web Site is red under the pointer"

xdotool mousemove $((x0 + 88)) $((y0 + 75)) sleep 0.2 mousedown 1 sleep 0.2
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((x0 + 88 + 5 * step)) $((y0 + 75 + 4 * step)) sleep 0.05
done
xdotool sleep 0.2 mouseup 1
sleep 0.5
find_splash || fail "releasing on the icon box closed the splash"
eval "$(xdotool getwindowgeometry --shell "$splash")"
[ "$X" -eq $((x0 + 40)) ] && [ "$Y" -eq $((y0 + 32)) ] || fail "the drag moved the splash to $X,$Y from $x0,$y0"
echo "dragged by the icon box to $X,$Y"
screenshot dragged

xdotool mousemove $((X + 300)) $((Y + 20)) sleep 0.2 click 1
gone() { ! find_splash; }
wait_for 10 gone || fail "a click outside the links did not close the splash"
echo "a click closed the splash"

window=$main
close_program
exit $program_status
