#!/usr/bin/env bash
# Takes screenshots of the kestrune window under a virtual display, once in
# English and once in Japanese ("japanese.ico" in the current folder), and
# writes them to docs/screenshot-en.png and docs/screenshot-ja.png. The window
# shows a real design, built, with every view drawn: the screenshot driver (the
# window program plus a design file and a zoom for every view, given by
# KESTRUNE_SCREENSHOT_DESIGN and KESTRUNE_SCREENSHOT_ZOOM) stands in for
# File > Open.
# Usage: tools/screenshot.sh [path/to/driver]
#        (default: build/tools/screenshot/kestrune_screenshot_driver)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BIN=$(realpath "${1:-build/tools/screenshot/kestrune_screenshot_driver}")
[ -x "$BIN" ] || { echo "No program at $BIN: build first (cmake --build build)." >&2; exit 1; }
mkdir -p docs
export GSETTINGS_BACKEND=memory
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export NO_AT_BRIDGE=1
export KESTRUNE_SCREENSHOT_DESIGN=${KESTRUNE_SCREENSHOT_DESIGN:-$ROOT/examples/siren.gralmix}
export KESTRUNE_SCREENSHOT_ZOOM=${KESTRUNE_SCREENSHOT_ZOOM:-20}

shoot() {  # shoot <en|ja> <output.png>
  local work
  work=$(mktemp -d)
  if [ "$1" = ja ]; then touch "$work/japanese.ico"; fi
  (cd "$work" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
      "$1" & pid=$!
      id=""
      for _ in $(seq 100); do
        # the main window: its title ends in "Kestrune"
        id=$(xwininfo -root -children | grep -E "Kestrune\": \(" | head -n 1 | awk "{print \$1}")
        [ -n "$id" ] && break
        sleep 0.1
      done
      sleep 2  # let the window finish its first layout and paint
      status=0
      if [ -n "$id" ]; then import -window "$id" "$2"; else echo "The window did not appear." >&2; status=1; fi
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      exit $status' _ "$BIN" "$ROOT/$2")
  rm -rf "$work"
  echo "Wrote $2"
}

shoot en docs/screenshot-en.png
shoot ja docs/screenshot-ja.png
