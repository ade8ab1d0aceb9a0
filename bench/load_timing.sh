#!/usr/bin/env bash
# Times opening a 5100 x 7000 page (a letter page at 600 dpi) under Wine:
# Load of the page as a BMP against one ReadFile of it, Load of a quality-90
# JPEG of it against the host's djpeg decoding the same file, the peak
# memory of one Load, the preview's reduced decode, and starting Picselle
# with the page until its title names it (median of five; the tests' build,
# which makes no update check). Run by hand
# after scripts/build.sh win; prints figures, asserts nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICSELLE_BUILD_DIR:-$root/build}
work=$build/timing
mkdir -p "$work"
export build
source "$root/scripts/wine-env.sh"
start_wine_env
trap stop_wine_env EXIT

if [[ ! -f $work/page.jpg ]]; then
  /usr/bin/python3 - "$work" <<'PY'
import sys
import numpy as np
from PIL import Image
# A scanned-looking page: a light lid with a lamp gradient, six photographs
# of smooth colour with detail, noise over everything.
w, h = 5100, 7000
rng = np.random.default_rng(7)
y, x = np.mgrid[0:h, 0:w].astype(np.float32)
page = np.empty((h, w, 3), np.float32)
page[...] = 235 - 12 * (x / w)[..., None]
for i in range(6):
    left, top = 200 + (i % 3) * 1600, 300 + (i // 3) * 3300
    sy, sx = slice(top, top + 3000), slice(left, left + 1450)
    yy, xx = y[sy, sx] - top, x[sy, sx] - left
    page[sy, sx, 0] = 128 + 90 * np.sin(xx / (97 + 13 * i)) * np.cos(yy / 131)
    page[sy, sx, 1] = 110 + 80 * np.cos((xx + yy) / (211 + 7 * i))
    page[sy, sx, 2] = 90 + 70 * np.sin(yy / (57 + 5 * i))
page += rng.normal(0, 4, page.shape).astype(np.float32)
img = Image.fromarray(np.clip(page, 0, 255).astype(np.uint8), "RGB")
img.save(sys.argv[1] + "/page.bmp")
img.save(sys.argv[1] + "/page.jpg", quality=90)
PY
fi

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
now_ms() { date +%s%3N; }

echo "== djpeg (host, libjpeg-turbo) decoding page.jpg to a null output, median of 5"
for i in 1 2 3 4 5; do
  t0=$(now_ms); djpeg -outfile /dev/null "$work/page.jpg"; echo $(($(now_ms) - t0))
done | median | sed 's/$/ ms/'

cd "$work"
echo "== Load and preview under Wine"
"$WINE" "$build/win/load_timing_win.exe" page.bmp page.jpg
echo "== memory of one Load, each in a fresh process"
"$WINE" "$build/win/load_timing_win.exe" --memory page.bmp
"$WINE" "$build/win/load_timing_win.exe" --memory page.jpg

echo "== Picselle (the tests' build) started with page.bmp until its title names the page, median of 5"
for i in 1 2 3 4 5; do
  t0=$(now_ms)
  "$WINE" "$build/win/Picselle-test.exe" "$work/page.bmp" &
  pid=$!
  for _ in $(seq 1 600); do
    xdotool search --name 'page\.bmp' >/dev/null 2>&1 && break
    sleep 0.01
  done
  echo $(($(now_ms) - t0))
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
done | median | sed 's/$/ ms/'
