# Sourced by the run and test scripts: a Wine prefix inside the build tree,
# a display (the caller's, or a private Xvfb when there is none or when
# PICSELLE_HEADLESS=1), and a persistent wineserver so that every Wine
# process starts in a fraction of a second. stop_wine_env undoes it all.

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEPREFIX=${WINEPREFIX:-$build/win/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='

picselle_xvfb_pid=

start_wine_env() {
  if [[ -z ${DISPLAY:-} || ${PICSELLE_HEADLESS:-0} == 1 ]]; then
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
  "$WINESERVER" -p
  # wineboot creates the prefix the first time and starts Wine's services
  # every time. Started here, they hold /dev/null; started on demand by a
  # test, they would keep that test's output pipe open and ctest waiting.
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    "$WINE" wineboot --init </dev/null >/dev/null 2>&1
  else
    "$WINE" wineboot </dev/null >/dev/null 2>&1
  fi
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
