# Sourced by the run and test scripts once $build is set: a Wine prefix
# (PICSELLE_WINEPREFIX, else build/win/wineprefix), a display (the caller's
# when it answers, else a private Xvfb, always one when PICSELLE_HEADLESS=1),
# and a persistent wineserver so that every Wine process starts in a fraction
# of a second. stop_wine_env undoes it all.

# Nothing of Wine's comes from the caller's shell: another prefix, server,
# loader or architecture exported there would split the wineserver started
# here from the one the programs look for. Nor does the locale: Wine maps
# Unix file names through its character set, so a locale the machine lacks,
# or one that is not UTF-8, garbles every name outside ASCII. C.UTF-8 is
# always there.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE
for name in $(compgen -e); do
  case $name in
    LC_ALL) ;;
    WINE* | LC_*) unset "$name" ;;
  esac
done

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
WINEPREFIX=$(realpath -m "${PICSELLE_WINEPREFIX:-$build/win/wineprefix}")
WINEDEBUG=-all
WINEDLLOVERRIDES='mscoree,mshtml='
export WINESERVER WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

picselle_xvfb_pid=

# True when $DISPLAY names an X server that answers.
display_answers() {
  [[ -n ${DISPLAY:-} ]] && timeout 10 xdpyinfo >/dev/null 2>&1
}

start_wine_env() {
  if [[ ${PICSELLE_HEADLESS:-0} == 1 ]] || ! display_answers; then
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    picselle_xvfb_pid=$!
    local waited=0
    until [[ -s $fdfile ]]; do
      sleep 0.1
      waited=$((waited + 1))
      if ((waited > 100)); then echo "Xvfb did not start" >&2; return 1; fi
    done
    export DISPLAY=:$(head -n1 "$fdfile")
    rm -f "$fdfile"
  fi
  mkdir -p "$WINEPREFIX"
  # A new prefix is made in a session of its own, waited out to its end:
  # making it restarts Wine's services (the desktop among them) for a while
  # after wineboot returns, and a test that found them gone would start them
  # itself and wait for them on its output pipe.
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    "$WINE" wineboot --init </dev/null >/dev/null 2>&1
    "$WINESERVER" -w
  fi
  "$WINESERVER" -p
  # wineboot starts Wine's services. Started here, they hold /dev/null;
  # started on demand by a test, they would keep that test's output pipe
  # open and ctest waiting.
  "$WINE" wineboot </dev/null >/dev/null 2>&1
  # On a private Xvfb no window manager draws frames, so Wine draws its own
  # (title bars then show in screenshots); on a desktop the window manager does.
  local managed=Y
  [[ -n $picselle_xvfb_pid ]] && managed=N
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f </dev/null >/dev/null 2>&1
}

stop_wine_env() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  "$WINESERVER" -w >/dev/null 2>&1 || true
  if [[ -n $picselle_xvfb_pid ]]; then
    kill "$picselle_xvfb_pid" 2>/dev/null || true
    wait "$picselle_xvfb_pid" 2>/dev/null || true
  fi
}
