#!/usr/bin/env bash
# Measures the photo detector on generated test pages: builds the native
# tree, makes COUNT pages at DPI (a comma list picks one per page) once, and
# prints build/native/detect_eval's table of figures. Options after DPI go
# to detect_eval (--tolerance T, --min-mm M, --verbose). Only the table is on
# standard output; building and generating report on standard error.
# Usage: bench/detect_eval.sh [COUNT] [DPI] [detect_eval options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICSELLE_BUILD_DIR:-$root/build}
count=${1:-200}
dpi=${2:-300}
shift $(($# < 2 ? $# : 2))

if [[ ! $count =~ ^[1-9][0-9]*$ || ! $dpi =~ ^[1-9][0-9]*(,[1-9][0-9]*)*$ ]]; then
  echo "Usage: bench/detect_eval.sh [COUNT] [DPI|DPI,DPI,...] [detect_eval options]" >&2
  exit 2
fi

"$root/scripts/build.sh" native >&2
if [[ ! -x $build/native/detect_eval ]]; then
  echo "build/native/detect_eval was not built: libpng or libjpeg is missing (scripts/setup.sh installs them)" >&2
  exit 2
fi

# A fixed seed, so every run and every machine measures the same pages. The
# set is made aside and moved into place whole, so an interrupted run leaves
# nothing that looks finished; a changed generator makes it again.
generator=$root/tools/make_test_pages.py
pages=$build/native/detect-pages-$dpi-$count
if [[ ! -d $pages || $generator -nt $pages/page_0001.json ]]; then
  echo "Generating $count pages at $dpi dpi into $pages" >&2
  rm -rf "$pages" "$pages.partial"
  /usr/bin/python3 "$generator" --out "$pages.partial" --count "$count" --seed 18 --dpi "$dpi" \
    --format mixed >&2
  mv "$pages.partial" "$pages"
fi

exec "$build/native/detect_eval" "$pages" "$@"
