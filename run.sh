#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kestrune.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS"

# Until the main window lands, render the example designs with the command-line tool.
mkdir -p out
./build/cli/kestrune-cli render examples/*.gralmix --outdir out
echo "Rendered the examples to $(pwd)/out/"
