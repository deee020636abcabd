#!/usr/bin/env bash
# Measures the CPU time that a Kestrune window left alone uses: starts the
# window program, lets it settle, then reads its user+system time from
# /proc/<pid>/stat before and after a quiet stretch (10 s by default).
# Without a display it runs itself under Xvfb. Exits 1 when the window used
# 0.1 s or more, since the idle pass must never keep the program busy.
#
#   tools/idle-cpu.sh [path/to/kestrune] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=$(realpath "${1:-build/app/kestrune}")
WATCH=${2:-10}
LIMIT=0.1

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$BIN" "$WATCH"
fi
[ -x "$BIN" ] || { echo "no window program at $BIN (build it first)" >&2; exit 2; }

# A folder of its own, so no settings file or language marker of the caller is used.
WORK=$(mktemp -d)
trap 'kill "$PID" 2>/dev/null || true; wait "$PID" 2>/dev/null || true; rm -rf "$WORK"' EXIT
(cd "$WORK" && exec env SDL_AUDIODRIVER=dummy GSETTINGS_BACKEND=memory "$BIN" >/dev/null 2>&1) &
PID=$!

cpu_ticks() {
  # Fields after the command name: utime and stime are the 12th and 13th.
  local stat
  stat=$(cat "/proc/$PID/stat")
  stat=${stat##*) }
  awk '{print $12 + $13}' <<<"$stat"
}

sleep 3  # start-up: window mapped, first idle pass with its silent build done
kill -0 "$PID" 2>/dev/null || { echo "the window program ended early" >&2; exit 2; }
before=$(cpu_ticks)
sleep "$WATCH"
after=$(cpu_ticks)
hz=$(getconf CLK_TCK)
used=$(awk -v a="$after" -v b="$before" -v hz="$hz" 'BEGIN { printf "%.2f", (a - b) / hz }')
echo "CPU time of an idle window over ${WATCH} s: ${used} s (limit ${LIMIT} s)"
awk -v u="$used" -v l="$LIMIT" 'BEGIN { exit !(u < l) }'
