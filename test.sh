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
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_WERROR=ON >/dev/null
cmake --build build -j"$JOBS"

echo "== Tests"
./tools/ctest-under-display.sh build

echo "== Install tree"
./tools/check-install.sh build

if [ -x tools/sanitize-and-fuzz.sh ]; then
  echo "== Sanitizers and fuzzing"
  ./tools/sanitize-and-fuzz.sh
fi
echo "All tests passed."
