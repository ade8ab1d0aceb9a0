#!/bin/sh
# Auto Select with the real keyboard: Picselle.exe opens a generated scan of
# several prints (PNG, 150 dpi, ground truth beside it); Ctrl+1 twice turns
# it round and back, Ctrl+U selects the prints, Ctrl+K stores the
# selections as the default templet and Ctrl+S saves them. Each saved
# picture must be the page cut at its selection and hold exactly one whole
# print of the ground truth. Then Ctrl+Z must bring back the turned page
# (Auto Select left the snapshot alone): saved again, the pictures are the
# turned page cut at the same selections.
# Usage: auto_select_e2e.sh Picselle.exe wine-run.sh
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
exe=$1
run=$2
out=$(cd "$(dirname "$exe")" && pwd)/test-output/auto_select_e2e
rm -rf "$out"
mkdir -p "$out"
cp "$exe" "$out/Picselle.exe"
write_settings "$out/Picselle.ini" ShowSplash=0
/usr/bin/python3 "$here/../../tools/make_test_pages.py" --out "$out" --single 5 --seed 11 --dpi 150 \
  --families mixed_sizes --format png >/dev/null || exit 1
page=$out/page_0005
[ -f "$page.png" ] || { echo "the page generator wrote no page"; exit 1; }
winpage="Z:$(printf '%s' "$page.png" | tr / '\\')"
checked() {
  /usr/bin/python3 "$here/auto_select_check.py" check "$page.png" "$page.json" "$out/Picselle.ini" "$page" "$@" \
    >"$out/check.txt" 2>&1
}

start_program "$out/Picselle.exe" "$winpage"
wait_for 30 find_window 'page_0005' || fail "no window titled with the page appeared"
xdotool windowfocus "$window" 2>/dev/null
for key in ctrl+1 ctrl+1 ctrl+u ctrl+k ctrl+s; do xdotool key --window "$window" "$key" sleep 0.3; done
wait_for 30 checked
status=$?
cat "$out/check.txt"
screenshot selected
[ $status -eq 0 ] || fail "the saved pictures are not the photographs of the page"

xdotool key --window "$window" ctrl+z sleep 0.3 key --window "$window" ctrl+s
wait_for 30 checked turned
status=$?
cat "$out/check.txt"
screenshot undone
close_program
[ $status -eq 0 ] || { echo "after Undo the saved pictures are not the turned page's"; exit 1; }
echo "Auto Select found every print, saved one whole print a file, and Undo still turned the page back"
