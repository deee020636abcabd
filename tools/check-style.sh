#!/usr/bin/env bash
# Checks the house style: every C++ file as .clang-format lays it out, and no layer
# including one above it (engine < document < encoding < audio (the plug-in) < ui < controls <
# windows < app; cli sits on encoding).
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}" 2>/tmp/kestrune-format.$$; then
  head -n 40 /tmp/kestrune-format.$$ >&2
  echo "Style: run clang-format -i on the files above." >&2
  status=1
fi
rm -f /tmp/kestrune-format.$$

# Folder -> folders it must not include from.
declare -A above=(
  [engine]="document encoding audio ui controls windows app cli"
  [document]="encoding audio ui controls windows app cli"
  [encoding]="audio ui controls windows app cli"
  [audio]="ui controls windows app cli"
  [ui]="controls windows app cli"
  [controls]="windows app cli"
  [windows]="app cli"
  [cli]="audio ui controls windows app"
)
for layer in "${!above[@]}"; do
  for upper in ${above[$layer]}; do
    if hits=$(git grep -n -E "#include \"$upper/" -- "$layer/" 2>/dev/null); then
      echo "Layering: $layer/ includes $upper/:" >&2
      echo "$hits" >&2
      status=1
    fi
  done
done
# The engine and the document know nothing of the toolkit or the audio library: only the audio
# plug-in (audio/) uses SDL.
if hits=$(git grep -n -E '#include <(wx|SDL)' -- engine/ document/ encoding/ cli/ 2>/dev/null); then
  echo "Layering: toolkit or audio headers in the engine or the document's interface:" >&2
  echo "$hits" >&2
  status=1
fi
exit "$status"
