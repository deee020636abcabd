#!/usr/bin/env bash
# Checks the house style: every C++ file as .clang-format lays it out, and no layer
# including one above it (engine < files < design < generators < playback < session < encoding <
# audio (the plug-in) < resources < ui < controls < windows < app; cli sits on encoding; the
# runtime library on the design, the file layer, the generators and encoding's resampler). New files not yet added to
# git are checked too (ignored ones are not).
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
# Tracked files still present, and untracked ones that .gitignore does not hide.
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
  sort -u | while IFS= read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done)
if ! clang-format --dry-run --Werror "${sources[@]}" 2>/tmp/kestrune-format.$$; then
  head -n 40 /tmp/kestrune-format.$$ >&2
  echo "Style: run clang-format -i on the files above." >&2
  status=1
fi
rm -f /tmp/kestrune-format.$$

# Searches the tracked and the untracked (not ignored) files of the given folders.
search() {
  local pattern=$1; shift
  git grep --untracked -n -E "$pattern" -- "$@" 2>/dev/null
}

# Folder -> folders it must not include from.
declare -A above=(
  [engine]="files design generators playback session runtime encoding audio resources ui controls windows app cli"
  [files]="design generators playback session runtime encoding audio resources ui controls windows app cli"
  [design]="generators playback session runtime encoding audio resources ui controls windows app cli"
  [generators]="playback session runtime encoding audio resources ui controls windows app cli"
  [playback]="session runtime encoding audio resources ui controls windows app cli"
  [session]="runtime encoding audio resources ui controls windows app cli"
  [runtime]="playback session audio resources ui controls windows app cli"
  [encoding]="audio resources ui controls windows app cli"
  [audio]="resources ui controls windows app cli"
  [resources]="engine files design generators playback session encoding audio ui controls windows app cli"
  [ui]="controls windows app cli"
  [controls]="windows app cli"
  [windows]="app cli"
  [cli]="session audio resources ui controls windows app"
)
for layer in "${!above[@]}"; do
  for upper in ${above[$layer]}; do
    # "upper/x.h", <upper/x.h> and the same reached through ../
    if hits=$(search "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"](\.\./)*$upper/" "$layer/"); then
      echo "Layering: $layer/ includes $upper/:" >&2
      echo "$hits" >&2
      status=1
    fi
  done
done
# The engine and the folders on it know nothing of the toolkit or the audio library: only the
# audio plug-in (audio/) uses SDL.
if hits=$(search '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](wx|SDL)' engine/ files/ design/ generators/ playback/ session/ runtime/ encoding/ cli/); then
  echo "Layering: toolkit or audio headers in the engine or a folder on it:" >&2
  echo "$hits" >&2
  status=1
fi
exit "$status"
