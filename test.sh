#!/usr/bin/env bash
# Installs what is missing, builds, runs every test under a virtual display.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh

JOBS=$(nproc 2>/dev/null || echo 2)
export GSETTINGS_BACKEND=memory
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

echo "== Style"
./tools/check-style.sh

echo "== Build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS"

echo "== Tests"
# A test that fails is run once more before the run counts as failed: a GUI test program can
# rarely fail to connect to the virtual display at start-up. A real fault fails both times.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --output-on-failure -j"$JOBS" --repeat until-pass:2

if [ -x tools/sanitize-and-fuzz.sh ]; then
  echo "== Sanitizers and fuzzing"
  ./tools/sanitize-and-fuzz.sh
fi
echo "All tests passed."
