# Shell helpers of the end-to-end scripts (tests/e2e/*_e2e.sh), sourced first.
# The scripts set $run (wine-run.sh) and $out (the folder for screenshots);
# start_program sets $pid, find_window sets $window.

# Wine gets its variables from wine-run.sh; the tools here get a UTF-8 locale
# the machine has, whatever the caller's, so paths outside ASCII pass intact.
unset LANGUAGE
LANG=C.UTF-8 LC_ALL=C.UTF-8
export LANG LC_ALL

# Starts a Windows program ($1, its arguments after it) under Wine in the
# background.
start_program() {
  "$run" "$@" &
  pid=$!
}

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

# True when a visible window's title matches the pattern $1.
find_window() { window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1); [ -n "$window" ]; }
program_gone() { ! kill -0 "$pid" 2>/dev/null; }

# The whole screen as $out/$1.png.
screenshot() { import -window root "$out/$1.png" 2>/dev/null && echo "screenshot: $out/$1.png"; }

# Ends the test and the program, keeping the screen as it was.
fail() {
  echo "$1"
  screenshot failure
  kill "$pid" 2>/dev/null
  exit 1
}

# Closes $window with the close box Wine draws on the frame (there is no
# window manager) and waits for the program to end; $program_status is its
# exit status. Alt+F4 would close the window before the Alt key's release
# reaches it, and the persistent wineserver would keep Alt held down for the
# programs started after this one.
close_program() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + WIDTH - 14)) $((Y + 12)) sleep 0.1 click 1
  wait_for 20 program_gone || fail "Picselle did not end after a click on its close box"
  wait "$pid"
  program_status=$?
}

# Answers the box $1 with the key $2 typed through the X server. A key sent
# to the box's window itself (xdotool key --window) closes the box on its
# press, and its release, addressed to a window that no longer exists, never
# arrives: Wine then holds the key down, and the next box the program shows
# takes it as typed again.
answer_box() {
  xdotool windowfocus "$1" 2>/dev/null
  xdotool key "$2"
}

# Writes the settings file $1 as the program does (UTF-16 with a byte-order
# mark), section Picselle holding the key=value lines given after it.
write_settings() {
  file=$1; shift
  { printf '\357\273\277[Picselle]\r\n'; for line in "$@"; do printf '%s\r\n' "$line"; done; } |
    iconv -f UTF-8 -t UTF-16LE > "$file"
}
