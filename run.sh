#!/usr/bin/env bash
# Installs what is missing, builds, and starts the Kestrune window.
# The program looks for "japanese.ico" (Japanese interface) and keeps its
# "settings.ini" in the folder run.sh is started from.
set -euo pipefail
START_FOLDER=$(pwd)
cd "$(dirname "$0")"
./tools/install-deps.sh
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the Kestrune window needs a graphical session (DISPLAY is not set)." >&2
  echo "Without one, the command-line tool works: $(pwd)/build/cli/kestrune-cli --help" >&2
  exit 1
fi
PROGRAM=$(pwd)/build/app/kestrune
cd "$START_FOLDER"
exec "$PROGRAM"
