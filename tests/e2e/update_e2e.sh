#!/bin/sh
# The live update replacing the program, with real keys. A copy of the
# tests' Picselle build runs from a folder of its own, its settings pointing
# at the local update server (started and stopped here, on 127.0.0.1 only),
# whose signed description offers build 2700 with UpdateReplace=1 and
# UpdateExit=1. Enter answers Yes to both questions; the program must end,
# and the batch file must put the downloaded program (a marker program) in
# its place, start it, and delete itself.
# Usage: update_e2e.sh Picselle-test.exe wine-run.sh
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
exe=$1
run=$2
build=$(cd "$(dirname "$exe")" && pwd)
out=$build/test-output/update_e2e
server=$out/server
rm -rf "$out"
mkdir -p "$out/app"
cp "$exe" "$out/app/Picselle.exe"
/usr/bin/python3 "$here/../doubles/update_server.py" start "$server" "$build/update_marker.exe" || exit 1
trap '/usr/bin/python3 "$here/../doubles/update_server.py" stop "$server"' EXIT
port=$(cat "$server/port")
write_settings "$out/app/Picselle.ini" "Vantrel=http://127.0.0.1:$port/replace/Picselle.vtl" ShowSplash=0

start_program "$out/app/Picselle.exe"
wait_for 30 find_window '^Picselle$' || fail "Picselle did not start"
main=$window
wait_for 30 find_window '^Vantrel$' || fail "no update question appeared"
screenshot question
answer_box "$window" Return
sleep 1
wait_for 30 find_window '^Vantrel$' || fail "no question to apply the download appeared"
screenshot apply
answer_box "$window" Return
wait_for 30 program_gone || fail "Picselle did not end after the update started"
echo "Picselle ended"

replaced() { [ -f "$out/app/Picselle.exe.ran" ] && ! [ -f "$out/app/Vantrel.bat" ]; }
wait_for 90 replaced || fail "the batch file did not replace and start the program"
cmp -s "$out/app/Picselle.exe" "$build/update_marker.exe" || fail "Picselle.exe is not the downloaded program"
[ -f "$out/app/Picselle.2700.exe" ] && fail "the downloaded file was not moved"
echo "replaced by the downloaded program, which ran; the batch file is gone"
exit 0
